// Allocator of small integer IDs over owned items, used for file reference numbers.
// Released IDs are handed out again last-in first-out; released IDs at the end of
// the table are trimmed away so the table shrinks back when the newest go.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Mirel::Files {

template <typename T>
class IdTable {
public:
    static constexpr int16_t kMaxItems = 0x7FFF;

    int16_t Alloc()
    {
        if (count_ == kMaxItems)
            throw std::length_error("too many items allocated");
        count_++;
        if (count_ > highWater_)
            highWater_ = count_;

        if (freeIds_.empty()) {
            items_.emplace_back();
            allocated_.push_back(true);
            return int16_t(items_.size() - 1);
        }
        int16_t id = freeIds_.back();
        freeIds_.pop_back();
        allocated_[size_t(id)] = true;
        return id;
    }

    // Destroys the item stored under the ID and frees the ID.
    void Release(int16_t id)
    {
        if (!IsAllocated(id))
            throw std::invalid_argument("id isn't allocated");
        count_--;
        items_[size_t(id)].reset();
        freeIds_.push_back(id);
        allocated_[size_t(id)] = false;

        while (!freeIds_.empty() && size_t(freeIds_.back()) == items_.size() - 1) {
            freeIds_.pop_back();
            items_.pop_back();
            allocated_.pop_back();
        }
    }

    bool IsAllocated(int16_t id) const
    {
        return id >= 0 && size_t(id) < items_.size() && allocated_[size_t(id)];
    }

    // The slot of an allocated ID (it may hold no item).
    std::unique_ptr<T>& GetItem(int16_t id)
    {
        if (id < 0 || size_t(id) >= items_.size())
            throw std::runtime_error("illegal refNum");
        if (!allocated_[size_t(id)])
            throw std::invalid_argument("id isn't allocated");
        return items_[size_t(id)];
    }

    int16_t Count() const { return count_; }
    int16_t HighWater() const { return highWater_; }
    size_t SlotCount() const { return items_.size(); }

private:
    std::vector<std::unique_ptr<T>> items_;
    std::vector<bool> allocated_;
    std::vector<int16_t> freeIds_;
    int16_t count_ = 0;
    int16_t highWater_ = 0;
};

}  // namespace Mirel::Files
