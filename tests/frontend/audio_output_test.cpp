// Sound output: a real device pulls the engine's mix; with none the game runs silently.
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/synth.h"
#include "frontend/audio_output.h"
#include "tests/frontend/window_fixture.h"

namespace nf::frontend {
namespace {

// Restores the test default audio driver whatever a case set.
class AudioOutputTest : public test::WindowTest {
protected:
    ~AudioOutputTest() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(AudioOutputTest, WindowRunsWithOrWithoutAnAudioDevice) {
    struct Case {
        const char* driver;
        bool opens;
        const char* log_start;  // the one line the window logs about sound
    } cases[] = {
        {"dummy", true, "[audio] output on driver 'dummy'"},       // a device that discards
        {"no_such_driver", false, "[audio] no audio driver ("},    // nothing to open: silent
    };
    for (const Case& c : cases) {
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        engine.log().clear_capture();
        open({.audio = true});
        frames(10);
        EXPECT_EQ(window->audio_open(), c.opens) << c.driver;
        bool logged = false;
        for (const auto& line : engine.log().captured_texts()) logged |= line.rfind(c.log_start, 0) == 0;
        EXPECT_TRUE(logged) << c.driver << "\n" << log_text();
        window.reset();
    }
}

TEST_F(AudioOutputTest, WithoutADeviceVoicesAdvanceWithTheFrames) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    open({.audio = true});
    ASSERT_FALSE(window->audio_open());
    engine.audio().play(synth::click(), 1.0f, false, "test", 0.0);
    EXPECT_EQ(engine.audio().voice_count(), 1u);
    frames(10);  // 1/6 s, longer than the click
    EXPECT_EQ(engine.audio().voice_count(), 0u);
}

TEST_F(AudioOutputTest, DeviceReceivesTheEngineMix) {
    // SDL's disk driver writes what the device plays into a file.
    const std::string file = (std::filesystem::path(::testing::TempDir()) / "nf_audio_out.raw").string();
    std::filesystem::remove(file);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    AudioOutput output(engine.audio(), engine.log());
    ASSERT_TRUE(output.open()) << log_text();
    engine.audio().play(synth::music(0), 1.0f, true, "test", 0.0);
    // Wait (bounded) for the device thread to pull a few buffers.
    float loudest = 0.0f;
    for (int attempt = 0; attempt < 200 && loudest < 0.05f; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            float v;
            std::memcpy(&v, &bytes[i], 4);
            loudest = std::max(loudest, std::abs(v));
        }
    }
    output.close();
    EXPECT_GT(loudest, 0.05f);
    EXPECT_LE(loudest, 1.0f);
    // Closed, the engine advances voices by frames again: a stopped device never leaves
    // sounds hanging.
    engine.audio().stop_all();
    engine.audio().play(synth::click(), 1.0f, false, "test", 0.0);
    for (int i = 0; i < 10; ++i) engine.step(1.0 / 60.0);
    EXPECT_EQ(engine.audio().voice_count(), 0u);
    unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace
}  // namespace nf::frontend
