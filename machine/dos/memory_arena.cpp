/*
 * Hands out, resizes and takes back memory by editing one vector of blocks that covers the arena
 * without gaps. Callers name a block by its data segment, which `find` maps back to an owned
 * block. `split` cuts off what a request leaves over, and `merge_free` joins free neighbours after
 * a resize or release. `reset` must run first, since the vector starts empty.
 */
#include "dos/memory_arena.h"

#include <algorithm>

#include "dos/dos.h"

namespace pc::dos {

void MemoryArena::reset(uint16_t top_segment) {
    // The lower bound keeps the size from wrapping: a top of 0x0101 gives a block of 0 paragraphs.
    top_ = std::max<uint16_t>(top_segment, kFirstHeader + 1);
    blocks_ = {Block{kFirstHeader, static_cast<uint16_t>(top_ - kFirstHeader - 1), 0}};
}

uint16_t MemoryArena::load_program() {
    const auto largest =
        std::max_element(blocks_.begin(), blocks_.end(), [](const Block& a, const Block& b) {
            // Owned blocks rank as -1, so even a free block of size 0 beats them; an owned winner
            // means nothing is free.
            return (a.owner == 0 ? a.size : -1) < (b.owner == 0 ? b.size : -1);
        });
    if (largest == blocks_.end() || largest->owner != 0) return 0;
    const auto segment = static_cast<uint16_t>(largest->header + 1);
    largest->owner = segment;
    return segment;
}

uint16_t MemoryArena::largest_free() const {
    uint16_t largest = 0;
    for (const Block& b : blocks_) {
        if (b.owner == 0) largest = std::max(largest, b.size);
    }
    return largest;
}

MemoryArena::Block* MemoryArena::find(uint16_t segment) {
    for (Block& b : blocks_) {
        if (b.header + 1 == segment && b.owner != 0) return &b;
    }
    return nullptr;
}

void MemoryArena::split(size_t index, uint16_t paragraphs) {
    Block& b = blocks_[index];
    if (b.size <= paragraphs) return;
    // The rest keeps one paragraph for its own header; an empty free block is still a block.
    const Block rest{static_cast<uint16_t>(b.header + 1 + paragraphs),
                     static_cast<uint16_t>(b.size - paragraphs - 1), 0};
    // Set before the insert, which may move the vector's storage and leave `b` dangling. Cutting
    // 100 paragraphs to 40 leaves 59 free.
    b.size = paragraphs;
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(index) + 1, rest);
}

void MemoryArena::merge_free() {
    for (size_t i = 0; i + 1 < blocks_.size();) {
        if (blocks_[i].owner == 0 && blocks_[i + 1].owner == 0) {
            // The second header becomes usable space, so 10 and 5 make 16; `i` stays put to catch
            // a third free block.
            blocks_[i].size = static_cast<uint16_t>(blocks_[i].size + 1 + blocks_[i + 1].size);
            blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        } else {
            ++i;
        }
    }
}

ArenaResult MemoryArena::allocate(uint16_t paragraphs, uint16_t owner) {
    for (size_t i = 0; i < blocks_.size(); ++i) {
        if (blocks_[i].owner != 0 || blocks_[i].size < paragraphs) continue;
        split(i, paragraphs);
        blocks_[i].owner = owner;
        return {kOk, static_cast<uint16_t>(blocks_[i].header + 1)};
    }
    return {kInsufficientMemory, largest_free()};
}

ArenaResult MemoryArena::resize(uint16_t segment, uint16_t paragraphs) {
    Block* block = find(segment);
    if (!block) return {kInvalidMemoryBlock, 0};
    const auto index = static_cast<size_t>(block - blocks_.data());
    // Growing takes in the free block that follows, if there is one.
    if (index + 1 < blocks_.size() && blocks_[index + 1].owner == 0 && paragraphs > block->size) {
        // With 10 paragraphs and 5 free behind, a request for 12 first makes 16, then `split`
        // gives 3 back.
        block->size = static_cast<uint16_t>(block->size + 1 + blocks_[index + 1].size);
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(index) + 1);
        block = &blocks_[index];
    }
    if (paragraphs > block->size) {
        // DOS leaves the block as large as it could be made and reports that size.
        return {kInsufficientMemory, block->size};
    }
    split(index, paragraphs);
    // A shrunk block's remainder may lie right before a free block.
    merge_free();
    return {kOk, paragraphs};
}

ArenaResult MemoryArena::release(uint16_t segment) {
    Block* block = find(segment);
    if (!block) return {kInvalidMemoryBlock, 0};
    block->owner = 0;
    merge_free();
    return {kOk, 0};
}

}  // namespace pc::dos
