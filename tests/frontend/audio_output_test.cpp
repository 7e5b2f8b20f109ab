// Sound output: a real device pulls the engine's mix; with none the game runs silently.
#include <atomic>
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
        // The device is asked for off the frame's thread: frames go on until its line shows
        // (bounded; a driver answers in well under a second).
        bool logged = false;
        for (int frame = 0; frame < 600 && !logged; ++frame) {
            frames(1);
            for (const auto& line : engine.log().captured_texts()) logged |= line.rfind(c.log_start, 0) == 0;
            if (!logged) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(logged) << c.driver << "\n" << log_text();
        EXPECT_EQ(window->audio_open(), c.opens) << c.driver;
        window.reset();
    }
}

TEST_F(AudioOutputTest, ASlowDriverNeverHoldsUpTheFrame) {
    // The opening thread is held at the driver's door, as a sound server that does not
    // answer holds it: the frame's side keeps returning at once and the engine keeps
    // advancing voices by frames until the device is really there.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::atomic<bool> release{false};
    AudioOutput output(engine.audio(), engine.log(), [&] {
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    output.start_open();
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(output.poll()) << "frame " << i << ": the open cannot have finished while the driver is held";
        EXPECT_FALSE(output.is_open());
        engine.step(1.0 / 60.0);
    }
    engine.audio().play(synth::click(), 1.0f, false, "test", 0.0);
    for (int i = 0; i < 10; ++i) engine.step(1.0 / 60.0);
    EXPECT_EQ(engine.audio().voice_count(), 0u) << "without a device yet, voices end with the frames";
    release = true;
    bool done = false;
    for (int attempt = 0; attempt < 1000 && !done; ++attempt) {
        done = output.poll();
        if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(done);
    EXPECT_TRUE(output.is_open());
    EXPECT_NE(log_text().find("[audio] output on driver 'dummy' at "), std::string::npos) << log_text();
}

TEST_F(AudioOutputTest, ClosingWhileTheDeviceIsStillBeingOpenedWaitsForItAndLeavesNothingOpen) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::atomic<bool> entered{false};
    {
        AudioOutput output(engine.audio(), engine.log(), [&] { entered = true; });
        output.start_open();
        while (!entered.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }  // destroyed with the open possibly still under way
    // The voices still advance by frames: the device that may have opened was closed
    // before it ever drove the mix.
    engine.audio().play(synth::click(), 1.0f, false, "test", 0.0);
    for (int i = 0; i < 10; ++i) engine.step(1.0 / 60.0);
    EXPECT_EQ(engine.audio().voice_count(), 0u);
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
