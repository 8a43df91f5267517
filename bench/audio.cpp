// How soon an effect is heard, and how often the sound thread wakes, with the mixer as the window opens
// it (SDL's dummy driver: no sound card needed), while its device is open and after it slept. The
// latency counted is from the game asking for the effect to the first mixing pass that holds its
// samples; a device that is playing plays that pass after the one it holds already, one pass later.

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>
#include <utility>

#include "engine/audio/SdlMixerAudioEngine.h"
#include "engine/storage/Files.h"

namespace {

using Clock = std::chrono::steady_clock;

// Set by the sound thread: when the last pass that held a sound began to be handed over, and how many
// passes there were.
std::atomic<long long> gHeardAt{0};
std::atomic<long> gPasses{0};

void notePass(void*, Uint8* stream, int bytes) {
    gPasses.fetch_add(1, std::memory_order_relaxed);
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    for (int i = 0; i < bytes / 2; ++i)
        if (samples[i] != 0) {
            gHeardAt = Clock::now().time_since_epoch().count();
            return;
        }
}

// A 0.1 s click, loud from its first sample.
void writeClick(const std::filesystem::path& path) {
    auto le32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto le16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    const int samples = 2205;
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    le32(o, uint32_t(36 + samples * 2));
    o.write("WAVEfmt ", 8);
    le32(o, 16);
    le16(o, 1);
    le16(o, 1);
    le32(o, 22050);
    le32(o, 44100);
    le16(o, 2);
    le16(o, 16);
    o.write("data", 4);
    le32(o, uint32_t(samples * 2));
    for (int i = 0; i < samples; ++i) le16(o, uint16_t(int16_t(i % 2 ? 8000 : -8000)));
}

// The click in a fresh asset folder, and the mixer on SDL's dummy driver, removed again at the end.
class ClickBench {
public:
    explicit ClickBench(engine::SdlMixerAudioEngine::Options options) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // another driver when one is named
        std::filesystem::create_directories(root_ / "music");
        writeClick(root_ / "music" / "click.wav");
        engine::Files::instance().setAssetRoot(root_.string());
        audio = engine::SdlMixerAudioEngine::create(std::move(options));
        if (!audio) return;
        audio->preloadEffect("music/click.wav");
        Mix_SetPostMix(&notePass, nullptr);
    }
    ~ClickBench() {
        Mix_SetPostMix(nullptr, nullptr);
        audio.reset();
        std::filesystem::remove_all(root_);
    }
    // From now to the first pass that holds the click, in ms; negative when it never came.
    double clickHeardAfter() {
        gHeardAt = 0;
        auto asked = Clock::now();
        audio->playEffect("music/click.wav");
        while (gHeardAt.load() == 0 && Clock::now() - asked < std::chrono::seconds(1))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (gHeardAt.load() == 0) return -1;
        return std::max(0.0, std::chrono::duration<double, std::milli>(Clock::duration(gHeardAt.load()) -
                                                                       asked.time_since_epoch())
                                 .count());
    }
    std::unique_ptr<engine::SdlMixerAudioEngine> audio;

private:
    std::filesystem::path root_ =
        std::filesystem::temp_directory_path() / ("vimo_bench_audio_" + std::to_string(getpid()));
};

struct Latencies {
    double total = 0, worst = 0;
    long heard = 0;
    void add(double ms) {
        if (ms < 0) return;
        total += ms;
        worst = std::max(worst, ms);
        ++heard;
    }
    void report(benchmark::State& state) const {
        state.counters["to_first_pass_ms_mean"] = total / double(std::max(1L, heard));
        state.counters["to_first_pass_ms_worst"] = worst;
        state.counters["effects_heard"] = double(heard);
    }
};

// An effect while the device is open (the music on, or soon after another sound).
void BM_EffectLatency(benchmark::State& state) {
    ClickBench bench({});
    if (!bench.audio) {
        state.SkipWithError("no audio, not even SDL's dummy driver");
        return;
    }
    std::mt19937 random(7);
    Latencies latency;
    for (auto _ : state) {
        // Wait for silence, then ask at a moment that falls anywhere within a pass; well within the
        // quiet after which the device sleeps.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + random() % 50));
        state.ResumeTiming();
        latency.add(bench.clickHeardAfter());
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    auto passesBefore = gPasses.load();
    auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    double passesPerSecond =
        double(gPasses.load() - passesBefore) / std::chrono::duration<double>(Clock::now() - t0).count();
    state.counters["mix_rate_hz"] = rate;
    state.counters["mix_channels"] = channels;
    state.counters["passes_per_s"] = passesPerSecond;
    latency.report(state);
}
BENCHMARK(BM_EffectLatency)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first effect after the device slept (a still screen with the music off): the device opens on
// the mixer's own thread, then the click joins its first pass, which a real device plays at once.
// Also the passes counted while it sleeps: none.
void BM_EffectLatencyAfterSleep(benchmark::State& state) {
    engine::SdlMixerAudioEngine::Options options;
    options.quietSeconds = 0.1;
    ClickBench bench(options);
    if (!bench.audio) {
        state.SkipWithError("no audio, not even SDL's dummy driver");
        return;
    }
    std::mt19937 random(7);
    Latencies latency;
    double asleepSeconds = 0;
    long passesAsleep = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!bench.audio->waitForDevice(false, 5.0)) {
            state.SkipWithError("the device did not sleep");
            return;
        }
        auto passes = gPasses.load();
        auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 50));
        passesAsleep += gPasses.load() - passes;
        asleepSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        state.ResumeTiming();
        latency.add(bench.clickHeardAfter());
    }
    state.counters["passes_per_s_asleep"] = double(passesAsleep) / std::max(1e-9, asleepSeconds);
    latency.report(state);
}
BENCHMARK(BM_EffectLatencyAfterSleep)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
