/*
 * Attaches the hair once, then updates it through the stored gate.
 */
#include "stages/common/player_figure.h"

#include "engine/engine.h"

namespace game {

void player_figure::awake() { hair.attach(engine()); }

void player_figure::update() { hair.update(engine(), m_gate); }

}  // namespace game
