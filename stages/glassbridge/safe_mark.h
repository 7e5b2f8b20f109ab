#pragma once
// safe_mark: on each pane. While the path display flashes the pane green, a check mark
// stands on it with a sparkle turning round it, and a note rings, one step higher for
// each row further along: the safe way is seen by shape and heard by pitch, not told by
// the green alone.

#include "engine/scene/game_object.h"

namespace nf {
class AudioSource;
}

namespace glassbridge {

class safe_mark final : public nf::Component {
public:
    nf::Handle<nf::GameObject> mark;      // the check mark, hidden until the flash
    nf::Handle<nf::GameObject> sparkle;   // under the mark; turns and twinkles while shown
    nf::Handle<nf::AudioSource> audio;    // the bridge's, shared by every pane

    // Shows the mark for the flash of the row-th row and rings that row's note.
    void show(int row);
    void hide();
    bool shown() const;

    void update() override;

private:
    double m_since = 0.0;
};

}  // namespace glassbridge
