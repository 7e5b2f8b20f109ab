/*
 * Serves small requests from per-class free lists first, then by cutting slots from the class's
 * current block. Freed slots return to the list of their class, and the last one freed is reused
 * first. Blocks stay until the pool is destroyed, and one mutex guards all of this state.
 */
#include "engine/scene/component_pool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define NF_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NF_POOL_BYPASS 1
#endif
#endif

namespace nf {

namespace {
// Rounds up: 40 bytes give (40 + 15) / 16 = 3, a 48-byte slot.
std::size_t size_class(std::size_t bytes) { return (bytes + ComponentPool::granule - 1) / ComponentPool::granule; }
}  // namespace

void* ComponentPool::allocate(std::size_t bytes, std::size_t align) {
#ifdef NF_POOL_BYPASS
    return ::operator new(bytes, std::align_val_t(align));
#else
    if (!pooled(bytes, align)) return ::operator new(bytes, std::align_val_t(align));
    const std::size_t k = size_class(bytes);
    std::lock_guard lock(m_mutex);
    if (void* p = m_free[k]) {
        m_free[k] = *static_cast<void**>(p);
        return p;
    }
    const std::size_t rounded = k * granule;
    // A class not used yet has both pointers null, so 0 bytes remain and its first block is made
    // here.
    if (static_cast<std::size_t>(m_end[k] - m_cursor[k]) < rounded) {
        // The tail of the old block is left unused: less than one request's worth. Not
        // zeroed: pages a class never reaches are never touched.
        m_blocks.push_back(std::unique_ptr<std::byte[]>(new std::byte[block_bytes]));
        m_cursor[k] = m_blocks.back().get();
        m_end[k] = m_cursor[k] + block_bytes;
    }
    void* p = m_cursor[k];
    m_cursor[k] += rounded;
    return p;
#endif
}

void ComponentPool::deallocate(void* p, std::size_t bytes, std::size_t align) noexcept {
#ifdef NF_POOL_BYPASS
    (void)bytes;
    ::operator delete(p, std::align_val_t(align));
#else
    if (!p) return;
    if (!pooled(bytes, align)) {
        ::operator delete(p, std::align_val_t(align));
        return;
    }
    // No slot records its size, so bytes and align must match the allocate call or the slot joins
    // the wrong list.
    const std::size_t k = size_class(bytes);
    std::lock_guard lock(m_mutex);
    *static_cast<void**>(p) = m_free[k];
    m_free[k] = p;
#endif
}

std::size_t ComponentPool::reserved_bytes() const {
    std::lock_guard lock(m_mutex);
    return m_blocks.size() * block_bytes;
}

}  // namespace nf
