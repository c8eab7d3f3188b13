// A library named like the host's component that loads but declares no
// exports at all, so it has no class-object entry.
extern "C" int KestovaNotAComponent()
{
    return 0;
}
