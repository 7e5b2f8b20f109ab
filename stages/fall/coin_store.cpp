/*
 * Works directly on the store and keeps no copy of the balance; a missing key counts as 0.
 */
#include "stages/fall/coin_store.h"

#include <string>

#include "stages/fall/fall_texts.h"

namespace fall {

int CoinStore::balance() const { return m_store.get_int(std::string(texts::key_coins), 0); }

void CoinStore::add(int coins) { m_store.set_int(std::string(texts::key_coins), balance() + coins); }

bool CoinStore::remove(int coins) {
    const int have = balance();
    // A negative amount is refused because subtracting it would add coins. An exact match passes
    // and leaves 0.
    if (coins < 0 || have < coins) return false;
    m_store.set_int(std::string(texts::key_coins), have - coins);
    return true;
}

}  // namespace fall
