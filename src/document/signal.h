#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace vorsel {

// How the document layer tells whoever listens that something happened: callbacks called in the order they were
// connected. Listeners live as long as what they listen to, or disconnect with the key connect() gave them.
template<typename... Args>
class Signal
{
public:
    using Slot = std::function<void(Args...)>;

    int connect(Slot slot)
    {
        m_slots.emplace_back(++m_lastKey, std::move(slot));
        return m_lastKey;
    }

    void disconnect(int key)
    {
        for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
            if (it->first == key) {
                m_slots.erase(it);
                return;
            }
        }
    }

    void send(Args... args) const
    {
        // A slot may connect or disconnect others; the ones connected when the signal went out are called.
        const std::vector<std::pair<int, Slot>> connected = m_slots;
        for (const auto& slot : connected)
            slot.second(args...);
    }

private:
    std::vector<std::pair<int, Slot>> m_slots;
    int m_lastKey = 0;
};

} // namespace vorsel
