#pragma once
// Memory for components. Components of one size made one after another sit next to each
// other (each size class fills blocks of its own, so the transform made with every game
// object does not sit between two scripts of a kind), and the frame loop's walk over them
// streams through memory instead of hopping between allocations (see
// bench/engine_bench.cpp for what that is worth).
//
// Every component made by add_component is placed here together with its shared_ptr
// control block; the control block keeps the pool alive, so a shared_ptr or weak_ptr to
// a component may outlive the engine. Freed memory is kept for the next component of
// the same size. Thread-safe: the last owner of a component may let go on any thread.
// Sanitizer builds hand every request to operator new, so use-after-free stays visible.

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace nf {

class ComponentPool {
public:
    ComponentPool() = default;
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;

    void* allocate(std::size_t bytes, std::size_t align);
    void deallocate(void* p, std::size_t bytes, std::size_t align) noexcept;

    // Bytes taken from the system for small requests (blocks), for tests.
    std::size_t reserved_bytes() const;

    static constexpr std::size_t granule = 16;        // size classes step by this
    static constexpr std::size_t max_pooled = 1024;   // larger requests go to operator new
    static constexpr std::size_t block_bytes = 16 * 1024;  // per size class in use

private:
    static bool pooled(std::size_t bytes, std::size_t align) { return bytes <= max_pooled && align <= granule; }

    mutable std::mutex m_mutex;
    static constexpr std::size_t classes = max_pooled / granule + 1;
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::array<std::byte*, classes> m_cursor{};  // the unused rest of each class's block
    std::array<std::byte*, classes> m_end{};
    std::array<void*, classes> m_free{};  // a free list per size class
};

// The allocator add_component hands to std::allocate_shared.
template <class T>
struct PoolAllocator {
    using value_type = T;
    std::shared_ptr<ComponentPool> pool;

    explicit PoolAllocator(std::shared_ptr<ComponentPool> p) : pool(std::move(p)) {}
    template <class U>
    PoolAllocator(const PoolAllocator<U>& other) : pool(other.pool) {}

    T* allocate(std::size_t n) { return static_cast<T*>(pool->allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { pool->deallocate(p, n * sizeof(T), alignof(T)); }

    template <class U>
    bool operator==(const PoolAllocator<U>& other) const {
        return pool == other.pool;
    }
};

}  // namespace nf
