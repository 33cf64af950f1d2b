# Quick start: `make run` starts the program in its window, `make test` runs every test.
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

.PHONY: all setup build build-asan run test bench fuzz install format clean

all: build

setup:
	@bash scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: setup
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQD_SANITIZE=ON -DQD_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

# The program runs in paintings/, which holds a copy of the sample painting.
run: build
	@mkdir -p paintings
	@[ -f paintings/EYES.QD1 ] || cp $(BUILD)/resources/EYES.QD1 paintings/
	@cd paintings && ../$(EXE)

# ctest prints a line when a test starts and one when it passes; the summary keeps the rest: the
# failures with their output, the skipped tests and the totals.
CTEST_SUMMARY := grep -v -E '^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +\#[0-9]+: .* Passed +[0-9.]+ sec$$'

test: build build-asan
	@echo "== normal build =="
	@set -o pipefail; cd $(BUILD) && ctest --output-on-failure -j $(JOBS) | $(CTEST_SUMMARY)
	@echo "== AddressSanitizer and UndefinedBehaviorSanitizer build =="
	@set -o pipefail; cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --output-on-failure -j $(JOBS) | $(CTEST_SUMMARY)

# The program, the sample painting, the desktop entry, the icons and the man page.
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

bench: build
	@$(BUILD)/bench/qd_bench

# Every fuzz target (or those named in FUZZ_TARGETS) for FUZZ_SECONDS seconds each, from its seeds
# in fuzz/corpus; what a run learns stays in build-fuzz/, a finding goes to build-fuzz/fuzz/findings.
fuzz: setup
	@bash scripts/setup.sh --fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	    -DQD_FUZZ=ON -DQD_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

format:
	@find platform screen resources program menus files effects help modes app tests bench fuzz \
	    -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
