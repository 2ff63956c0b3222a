#pragma once

#include "Region.h"

#include <utility>

namespace platform {

// Owns one region handle and releases it when it goes, so that no way out of
// an operation leaves a region behind. Move-only. release() gives the handle
// away, to SetWindowRgn (which takes regions over) or to a caller that keeps
// it.
class UniqueRegion {
public:
    UniqueRegion() = default;
    explicit UniqueRegion(HRGN handle) noexcept : m_handle(handle) {}
    UniqueRegion(UniqueRegion&& other) noexcept : m_handle(other.release()) {}
    UniqueRegion& operator=(UniqueRegion&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    UniqueRegion(const UniqueRegion&) = delete;
    UniqueRegion& operator=(const UniqueRegion&) = delete;
    ~UniqueRegion() { reset(); }

    HRGN get() const noexcept { return m_handle; }
    explicit operator bool() const noexcept { return m_handle != NoRegion; }

    // The handle, no longer owned.
    HRGN release() noexcept { return std::exchange(m_handle, NoRegion); }

    // Releases the owned region, quietly, and owns `handle` instead.
    void reset(HRGN handle = NoRegion) noexcept
    {
        const HRGN old = std::exchange(m_handle, handle);
        if (old != NoRegion)
            DeleteObject(old);
    }

    // Releases the owned region and says whether DeleteObject succeeded. A
    // region whose release failed stays owned, to be tried again at the end.
    bool Delete() noexcept
    {
        if (m_handle == NoRegion || !DeleteObject(m_handle))
            return false;
        m_handle = NoRegion;
        return true;
    }

private:
    HRGN m_handle = NoRegion;
};

} // namespace platform
