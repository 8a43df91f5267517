// How soon an effect is heard, and how often the sound thread wakes, with the mixer as the window opens
// it (SDL's dummy driver: no sound card needed). The latency counted is from the game asking for the
// effect to the first mixing pass that holds its samples; a real device plays that pass after the one
// it holds already, one pass later.

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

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

void BM_EffectLatency(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto root =
        std::filesystem::temp_directory_path() / ("vimo_bench_audio_" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "music");
    writeClick(root / "music" / "click.wav");
    engine::Files::instance().setAssetRoot(root.string());
    auto audio = engine::SdlMixerAudioEngine::create();
    if (!audio) {
        state.SkipWithError("no audio, not even SDL's dummy driver");
        return;
    }
    audio->preloadEffect("music/click.wav");
    Mix_SetPostMix(&notePass, nullptr);
    std::mt19937 random(7);
    double totalMs = 0, worstMs = 0;
    long heard = 0;
    for (auto _ : state) {
        // Wait for silence, then ask at a moment that falls anywhere within a pass.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + random() % 50));
        gHeardAt = 0;
        state.ResumeTiming();
        auto asked = Clock::now();
        audio->playEffect("music/click.wav");
        while (gHeardAt.load() == 0 && Clock::now() - asked < std::chrono::seconds(1))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (gHeardAt.load() == 0) continue;
        double ms = std::chrono::duration<double, std::milli>(Clock::duration(gHeardAt.load()) -
                                                              asked.time_since_epoch())
                        .count();
        totalMs += std::max(0.0, ms);
        worstMs = std::max(worstMs, ms);
        ++heard;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    auto passesBefore = gPasses.load();
    auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    double passesPerSecond =
        double(gPasses.load() - passesBefore) / std::chrono::duration<double>(Clock::now() - t0).count();
    Mix_SetPostMix(nullptr, nullptr);
    audio.reset();
    std::filesystem::remove_all(root);
    state.counters["mix_rate_hz"] = rate;
    state.counters["mix_channels"] = channels;
    state.counters["passes_per_s"] = passesPerSecond;
    state.counters["to_first_pass_ms_mean"] = totalMs / double(std::max(1L, heard));
    state.counters["to_first_pass_ms_worst"] = worstMs;
    state.counters["effects_heard"] = double(heard);
}
BENCHMARK(BM_EffectLatency)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
