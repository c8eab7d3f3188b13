/* The test module built for the other word size (x86-64 beside a 32-bit
   program, x86 beside a 64-bit one), with no runtime at all: the build
   compiles it for the other machine itself. */
__declspec(dllexport) int TestModuleEntry(void)
{
    return 42;
}

int DllEntry(void)
{
    return 1;
}
