// DOS's conventional memory: a chain of blocks counted in 16-byte paragraphs, each preceded by
// a one-paragraph header as DOS keeps it, from the end of DOS's own area up to the top of
// memory. Allocation is first fit, as DOS does by default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc::dos {

// The outcome of a memory call as interrupt 21h reports it: on success `error` is 0 and `value`
// the segment (allocate) or the new size (resize); on failure `error` is the DOS error number and,
// for error 8, `value` the largest size that could be had.
struct ArenaResult {
    int error = 0;
    uint16_t value = 0;
    bool ok() const { return error == 0; }
};

class MemoryArena {
  public:
    // Below this header live the vector table, the BIOS data area and DOS's own data.
    static constexpr uint16_t kFirstHeader = 0x0100;

    // Empties the arena: one free block from kFirstHeader to `top_segment` (exclusive).
    void reset(uint16_t top_segment);
    // Gives a program being loaded the largest free block, as DOS does; returns the block's
    // segment, where its program segment prefix goes. The block is owned by that segment.
    uint16_t load_program();

    ArenaResult allocate(uint16_t paragraphs, uint16_t owner);  // 48h
    ArenaResult resize(uint16_t segment, uint16_t paragraphs);  // 4Ah
    ArenaResult release(uint16_t segment);                      // 49h

    uint16_t largest_free() const;
    uint16_t top() const { return top_; }

    struct Block {
        uint16_t header;  // the block's data starts at header + 1
        uint16_t size;    // paragraphs, header not counted
        uint16_t owner;   // 0: free
    };
    const std::vector<Block>& blocks() const { return blocks_; }

  private:
    // Gives the paragraphs of `index` beyond `paragraphs` back as a free block.
    void split(size_t index, uint16_t paragraphs);
    void merge_free();
    Block* find(uint16_t segment);

    std::vector<Block> blocks_;  // in address order, each right after the one before
    uint16_t top_ = 0;
};

}  // namespace pc::dos
