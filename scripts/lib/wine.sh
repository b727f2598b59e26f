# The Wine that the scripts and the tests run, named in one place: ORVEL_WINE is its
# 64-bit loader (Debian's by default), and its wineserver is the one beside it, so that
# a prefix is always served by the wineserver of the Wine that runs its programs.
# shellcheck shell=bash
orvel_wine=${ORVEL_WINE:-/usr/lib/wine/wine64}
orvel_wineserver=${orvel_wine%/*}/wineserver
