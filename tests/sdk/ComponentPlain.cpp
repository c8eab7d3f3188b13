// The component that only reports what Run was given.
#include "ComponentWork.h"

std::string ComponentWork()
{
    return {};
}
