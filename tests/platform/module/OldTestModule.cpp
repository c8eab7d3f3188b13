// An older build of the test module: the same file name and a version
// block, but not the entry this program asks for.
extern "C" __declspec(dllexport) int TestModuleEntryBeforeTables()
{
    return 1;
}
