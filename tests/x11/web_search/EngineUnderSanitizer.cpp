// Linked into the web-page tests of the sanitized build only. Chromium inside QtWebEngine deletes
// some objects through a base of another size, which AddressSanitizer reports from within the
// engine's own code; that check is off for this program, every other one stays.
extern "C" const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
