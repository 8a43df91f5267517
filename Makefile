# Thin wrapper over CMake. `make play` and `make test` do all the set-up on a fresh Debian machine.
JOBS ?= $(shell nproc)
BUILD ?= build/release
TEST_BUILD ?= build/test
ASAN_BUILD ?= build/asan

.PHONY: deps play build test asan bench bench-window format format-check clean assets validate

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

bench: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS)
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b || exit 1; done

# The real window under Xvfb, Vimo beside kdiamond and gweled (about 5 minutes; see docs/performance.md).
bench-window: build
	VIMO_EXTRA_PACKAGES="xvfb xdotool x11-utils libxdamage1 kdiamond gweled" scripts/install-deps.sh
	tools/bench/window.py --vimo $(BUILD)/vimo $(ARGS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf build
