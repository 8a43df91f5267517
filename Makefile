# Thin wrapper over CMake. `make play` and `make test` do all the set-up on a fresh Debian machine.
JOBS ?= $(shell nproc)
BUILD ?= build/release
TEST_BUILD ?= build/test
ASAN_BUILD ?= build/asan
TSAN_BUILD ?= build/tsan
DEV_BUILD ?= build/dev

.PHONY: deps play build test asan tsan soak-kill dev include-check bench format format-check clean assets validate
.PHONY: build-sim curve
.PHONY: bench-window

deps:
	scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS) --target vimo

play: build
	$(BUILD)/vimo $(ARGS)

test: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(TEST_BUILD) -j$(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j$(JOBS)

asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVIMO_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j$(JOBS)

# ThreadSanitizer on the tests whose work crosses threads: host callbacks queued for the game thread
# (runOnMainThread), the desktop host bridge, and the JNI bridge with a real Java VM. The JVM's own
# races are suppressed in tests/tsan.supp, each with its reason.
TSAN_ENGINE_TESTS ?= SceneChangeTest.WorkFromOtherThreads*
TSAN_GAME_TESTS ?= DesktopBridge.*:JniBridge.*
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIMO_TSAN=ON
	cmake --build $(TSAN_BUILD) -j$(JOBS) --target engine_tests game_tests
	cd $(TSAN_BUILD) && export TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1" && \
	  ./engine_tests --gtest_filter='$(TSAN_ENGINE_TESTS)' && ./game_tests --gtest_filter='$(TSAN_GAME_TESTS)'

bench: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS)
	@# Debian builds the Google Benchmark library without NDEBUG, so it warns "Library was built as DEBUG"
	@# on every run: that is the library's own bookkeeping, not our code (built Release here).
	@for b in $(BUILD)/bench_*; do echo "== $$b"; \
	  bash -o pipefail -c '"$$0" 2>&1 | grep --line-buffered -v "Library was built as DEBUG"' $$b || exit 1; done

# The real window under Xvfb, Vimo beside kdiamond and gweled (about 5 minutes; see docs/performance.md).
bench-window: build
	VIMO_EXTRA_PACKAGES="xvfb xdotool x11-utils libxdamage1 kdiamond gweled" scripts/install-deps.sh
	tools/bench/window.py --vimo $(BUILD)/vimo $(ARGS)

# Everything, tests and benchmarks included, with warnings as errors (the `dev` preset, a Debug build).
dev: deps
	cmake -S . -B $(DEV_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVIMO_WARNINGS_AS_ERRORS=ON
	cmake --build $(DEV_BUILD) -j$(JOBS)

# The layers by their includes (every build also runs it, as the target include_check).
include-check:
	cmake -DROOT=$(CURDIR) -P scripts/check-includes.cmake

format: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf build

# The simulator, and the difficulty curve it plays (every level, 500 games a strategy; run by hand, not
# in CI: about an hour on 6 cores). CURVE_ARGS passes options to tools/playtest/curve.
build-sim: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS) --target vimo-sim

curve: build-sim
	tools/playtest/curve --sim $(BUILD)/vimo-sim --jobs 6 $(CURVE_ARGS)

# The kill soak (not in CI, a few minutes): the kill test's flows killed KILLS times in all.
KILLS ?= 10000
soak-kill: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(TEST_BUILD) -j$(JOBS) --target vimo e2e_tests
	nice -n 19 tools/soak/kill.py --kills $(KILLS) --build $(TEST_BUILD)
