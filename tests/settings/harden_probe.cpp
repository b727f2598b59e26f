// Behaves like the start of each of our programs: hardens the process and exits with
// 1 when that fails (an elevated token), else 0.
#include "settings/process_helpers.h"

int main() { return orvel::harden_process() ? 0 : 1; }
