#pragma once
// The coin store: the player's coin balance, kept in the store under the same key as the
// shell's cash, so characters and hair styles are bought with one purse.

#include "engine/store/key_value_store.h"

namespace fall {

class CoinStore {
public:
    explicit CoinStore(nf::KeyValueStore& store) : m_store(store) {}
    int balance() const;
    void add(int coins);
    // Takes coins off the balance, never below zero; false (and nothing taken) when the
    // balance does not cover them.
    bool remove(int coins);

private:
    nf::KeyValueStore& m_store;
};

}  // namespace fall
