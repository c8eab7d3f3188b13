#include "platform/Com.h"

#include <type_traits>

namespace platform {

static_assert(std::is_same_v<HRESULT, ::HRESULT>, "platform::HRESULT is the system's type");

HRESULT CoInitialize()
{
    return ::CoInitialize(nullptr);
}

HRESULT CoInitializeEx(std::uint32_t model)
{
    return ::CoInitializeEx(nullptr, model);
}

void CoUninitialize()
{
    ::CoUninitialize();
}

HRESULT CoCreateInstance(const GUID& clsid, IUnknown* outer, std::uint32_t context, const GUID& iid, void** out)
{
    return ::CoCreateInstance(clsid, outer, context, iid, out);
}

} // namespace platform
