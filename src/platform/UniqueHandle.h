// The owner of one handle of a system resource (a descriptor, a file
// handle, a loaded library, a conversion, a BSTR): it closes the handle
// once, when the owner goes, unless the handle was handed on. What a handle
// is comes from a traits type:
//
//   struct Traits {
//       using Handle = ...;                 // the handle's type
//       static Handle Invalid();            // the value that holds nothing
//       static void Close(Handle handle);   // called for any other value
//   };
//
// The invalid value is a function rather than a constant because some
// (INVALID_HANDLE_VALUE, iconv's (iconv_t)-1) are casts, which no template
// argument can be.
#pragma once

#include <utility>

namespace platform {

template <typename Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    bool IsOpen() const { return handle_ != Traits::Invalid(); }
    Handle Get() const { return handle_; }
    // Hands the handle to a new owner, which closes it from then on.
    Handle Release() noexcept { return std::exchange(handle_, Traits::Invalid()); }
    // Closes the handle held, if any, and holds the one given.
    void Reset(Handle handle = Traits::Invalid()) noexcept
    {
        if (IsOpen())
            Traits::Close(handle_);
        handle_ = handle;
    }

private:
    Handle handle_;
};

} // namespace platform
