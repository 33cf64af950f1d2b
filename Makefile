# Quick start: `make run` starts the program in its window, `make test` runs every test.
# In a browser: `make serve-web` builds the page and serves it, `make test-web` tests it.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The builds run make inside make; their "Entering directory" lines say nothing here.
MAKEFLAGS += --no-print-directory
SHELL := /bin/bash
BUILD := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
EXE := $(BUILD)/quilla-dotwork
PREFIX ?= /usr/local
KEYS ?= 1000000

WEB_BUILD := build-web
WEB_PORT ?= 8000
# Debian's emscripten finds its node modules there, whichever node runs it.
WEB_ENV := NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}
# The python that has Debian's websocket client.
WEB_PYTHON := $(shell [ -x /usr/bin/python3 ] && echo /usr/bin/python3 || echo python3)

.PHONY: all setup build build-asan program run test bench bench-window soak fuzz install format clean setup-web web serve-web test-web bench-web

all: build

setup:
	@bash scripts/setup.sh

HOST_CONFIGURE := cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup
	@$(HOST_CONFIGURE) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: setup
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQD_SANITIZE=ON -DQD_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

# The program alone, without the tests, benchmarks and the soak tool that `make build` adds.
program: setup
	@$(HOST_CONFIGURE) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target quilla-dotwork

# The program runs in paintings/, which holds a copy of the sample painting.
run: program
	@mkdir -p paintings
	@[ -f paintings/EYES.QD1 ] || cp $(BUILD)/resources/EYES.QD1 paintings/
	@cd paintings && ../$(EXE)

# ctest prints a line when a test starts and one when it passes; the summary keeps the rest: the
# failures with their output, the skipped tests and the totals.
# Each skipped test is named with the reason it gave.
CTEST_SUMMARY := grep -v -E '^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +\#[0-9]+: .* Passed +[0-9.]+ sec$$'
SKIP_REASONS = awk -f $(CURDIR)/scripts/skip_reasons.awk Testing/Temporary/LastTest.log

test: build build-asan
	@echo "== normal build =="
	@set -o pipefail; cd $(BUILD) && { ctest --output-on-failure -j $(JOBS) | $(CTEST_SUMMARY); \
	    status=$$?; $(SKIP_REASONS); exit $$status; }
	@echo "== AddressSanitizer and UndefinedBehaviorSanitizer build =="
	@set -o pipefail; cd $(ASAN_BUILD) && { ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --output-on-failure -j $(JOBS) | $(CTEST_SUMMARY); status=$$?; $(SKIP_REASONS); \
	    exit $$status; }

# Random sessions of KEYS keys in all through the sanitizer build, JOBS at a time, with the checks
# after each; SEED=N replays a soak. A finding keeps its session in build-asan/soak-work.
soak: build-asan
	@$(ASAN_BUILD)/soak/qd_soak --program $(ASAN_BUILD)/quilla-dotwork --keys $(KEYS) \
	    --jobs $(JOBS) --work $(ASAN_BUILD)/soak-work $(if $(SEED),--seed $(SEED))

# The program (stripped), the sample painting, the desktop entry, the file type of paintings and
# their thumbnailer, the icons and the man page; the desktop's caches of the installed tree.
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX) --strip

bench: build
	@$(BUILD)/bench/qd_bench

# The window's key-to-picture time, with and without the recovery copy, in a window under Xvfb.
bench-window: build
	@xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_AUDIODRIVER=dummy $(BUILD)/bench/qd_key_to_picture

# Every fuzz target (or those named in FUZZ_TARGETS) for FUZZ_SECONDS seconds each, from its seeds
# in fuzz/corpus; what a run learns stays in build-fuzz/, a finding goes to build-fuzz/fuzz/findings.
fuzz: setup
	@bash scripts/setup.sh --fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	    -DQD_FUZZ=ON -DQD_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The browser build: index.html, page.js, app.js and app.wasm in build-web/. It shows the
# resource pictures the desktop build draws, so those are drawn first.
setup-web:
	@bash scripts/setup.sh --web

web: setup setup-web
	@$(HOST_CONFIGURE) >/dev/null
	@cmake --build $(BUILD) --target resource_files make_icons -j $(JOBS)
	@bash scripts/web_sources.sh $(WEB_BUILD)/sources
	@$(WEB_ENV) cmake -S . -B $(WEB_BUILD)/cmake -DCMAKE_BUILD_TYPE=Release -DQD_BENCH=OFF \
	    -DQD_WEB_SOURCES=$(abspath $(WEB_BUILD))/sources \
	    -DQD_WEB_SITE=$(abspath $(WEB_BUILD)) -DQD_HOST_RESOURCES=$(abspath $(BUILD))/resources \
	    -DCMAKE_TOOLCHAIN_FILE="$$(em-config EMSCRIPTEN_ROOT | tail -n 1)/cmake/Modules/Platform/Emscripten.cmake" \
	    >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD)/cmake -j $(JOBS)

serve-web: web
	@$(WEB_PYTHON) scripts/serve_web.py $(WEB_BUILD) --port $(WEB_PORT)

# End-to-end tests in headless Chromium; the headless harness gives the expected screens.
test-web: build web
	@QD_WEB_SITE=$(abspath $(WEB_BUILD)) QD_EXECUTABLE=$(abspath $(EXE)) \
	    QD_SAMPLE=$(abspath $(BUILD))/resources/EYES.QD1 $(WEB_PYTHON) tests/web/test_web.py

bench-web: build web
	@QD_WEB_SITE=$(abspath $(WEB_BUILD)) $(WEB_PYTHON) bench/web/measure_web.py

format:
	@find platform screen resources program painting menus files effects help modes app tests bench soak fuzz \
	    -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
