// Stands in for the studio's "Set up web audio" until the studio runs it: copied beside
// an engine, it registers the browser host and exits 0 on success, 1 on failure.
#include "settings/browser_host_registration.h"

int main() { return orvel::register_browser_host() ? 0 : 1; }
