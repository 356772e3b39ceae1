#pragma once

#include <array>
#include <cstdint>

// The distinct colours of an image while there are at most 256 of them: a small
// open-addressing hash table that gives up at the 257th colour, so counting stops early on a
// photograph. Colours are packed RGBA words.
class ColourTable
{
public:
    // The colour's index, adding it when new; -1 once a 257th colour turns up.
    int indexOf(std::uint32_t colour)
    {
        std::uint32_t slot = hash(colour);
        while (true) {
            const std::uint32_t key = m_slots[slot];
            if (key == colour && m_index[slot] >= 0)
                return m_index[slot];
            if (m_index[slot] < 0) {
                if (m_count == 256)
                    return -1;
                m_slots[slot] = colour;
                m_index[slot] = std::int16_t(m_count);
                m_colours[std::size_t(m_count)] = colour;
                return m_count++;
            }
            slot = (slot + 1) & (Size - 1);
        }
    }

    int count() const { return m_count; }
    std::uint32_t colour(int index) const { return m_colours[std::size_t(index)]; }

private:
    static constexpr std::uint32_t Size = 1024;

    static std::uint32_t hash(std::uint32_t c) { return (c * 2654435761u) >> 22; }

    std::array<std::uint32_t, Size> m_slots{};
    std::array<std::int16_t, Size> m_index = makeEmptyIndex();
    std::array<std::uint32_t, 256> m_colours{};
    int m_count = 0;

    static constexpr std::array<std::int16_t, Size> makeEmptyIndex()
    {
        std::array<std::int16_t, Size> a{};
        a.fill(-1);
        return a;
    }
};

inline std::uint32_t packRgba(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
