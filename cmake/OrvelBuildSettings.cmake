# Build-time settings of the three programs. Read from no file at run time;
# override any of them as a cache variable (-DORVEL_DEFAULT_UPDATE_HOST=...).
set(ORVEL_CURRENT_VERSION "${PROJECT_VERSION}" CACHE STRING "Version the updater compares against")
set(ORVEL_DEFAULT_UPDATE_HOST "orvel-wallpaper.pages.dev" CACHE STRING "Default release host on the static-hosting service")
set(ORVEL_STATIC_HOSTING_SUFFIX ".pages.dev" CACHE STRING "Domain suffix every update host must end with")
set(ORVEL_DEFAULT_RELEASE_REPOSITORY "orvel-wallpaper/orvel-wallpaper" CACHE STRING "owner/name of the release repository")
set(ORVEL_RELEASE_SERVICE_HOST "github.com" CACHE STRING "Web host of the release service")
set(ORVEL_RELEASE_ASSET_HOST_1 "objects.githubusercontent.com" CACHE STRING "First download host release links redirect to")
set(ORVEL_RELEASE_ASSET_HOST_2 "release-assets.githubusercontent.com" CACHE STRING "Second download host release links redirect to")
set(ORVEL_WEB_AUDIO_EXTENSION_ID "nbhecjfoalgkpdimnbhecjfoalgkpdim" CACHE STRING "Id of the web-audio browser extension")
set(ORVEL_ADD_ON_STORE_ADDRESS "https://microsoftedge.microsoft.com/addons/detail/orvel-wallpaper-web-audio/${ORVEL_WEB_AUDIO_EXTENSION_ID}" CACHE STRING "Store page of the web-audio extension")
# Public half of the release-signing key (RSA-3072, Base64 DER SubjectPublicKeyInfo).
# The private half is held by whoever signs releases and never enters this tree.
set(ORVEL_UPDATE_SIGNING_KEY "MIIBojANBgkqhkiG9w0BAQEFAAOCAY8AMIIBigKCAYEAuq7WGg8kqetLeMj7jmEZw4Ko5QTihhopi5ZRvzfYzRc+oCIC3XjDjQRPTzTEhzvch6+K2xhRy6q1ya+VQlJ/xEZ+XYUz1l273FxCik/d/2xfHA1LFLioB655wquttMQ46jQf0evUhfVMZOyr8yGW7UtSwW0wmYSUsbqUhZCdqCnG2l+kb7IZpH1pZfSIA7FZxCvH16YsxPFtnlsAMRlK4QXWef5PEeQ6mzYYraoxAYv2z3auX7Gg+ipBip/qkQbut0+eLSMUfwQEa52VrgFG1hqt8G8ARQdJblxAC7aDXjkQee0we1TcV4AJAhoJmT5XR/xC19+FqHaOHNHK3C6MmmT9TBrUY/c4v7fS40LKat8yuC5emdv4j8Mn14nYCd5y3i+lIC5u+Ow1jszXWubcpmRgpa/4PLqojTn0Ap0WrPoCXr708sSvOjQrwnOjfc/ytW31cYPyeRoNGjlw2CTL39Ypqk7coXvXpqKfdAbd0chiCythwZl6LrMqWtp6iBqfAgMBAAE=" CACHE STRING "Base64 DER SubjectPublicKeyInfo of the release-signing key")

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_config.h.in
               ${CMAKE_BINARY_DIR}/generated/orvel/build_config.h @ONLY)
