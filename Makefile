# SPDX-License-Identifier: BSD-3-Clause
# make        set up, then build every deliverable of every platform into dist/
# make demo   set up, build, then call the functions in Octave and show what they return
# make test   set up, build, then run every test
# make clean  remove build/ and dist/
# make octave-pkg  set up, build, then show the Octave package written to dist/
# make release     set up, build, then show the release written to dist/release/: the
#                  toolbox archive, the Octave package and SHA256SUMS
# make fuzz   the long fuzzing campaign: FUZZ_RUNS (10 million) calls of each function
# make bench  build, then time the routines and the deliverables; writes BENCHMARKS.md
#             and docs/bench.png (a few minutes)

BUILD     ?= build
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
OCTAVE     = octave --no-gui --no-window-system --norc --quiet
# The 64-bit Linux build comes last: it holds the tests, which use the others' runners.
PLATFORMS  = linux32 windows64 windows32 macos64
# Sanitizer builds of the tests (ASan with UBSan, TSan), for make test.
SANITIZED  = asan tsan
# Test builds (toolchains/): 64-bit ARM Linux, run under qemu-aarch64, and the builds of the
# two functions without -ffp-contract=off, at -O3, for ARM and for an FMA-capable x86.
TEST_BUILDS = linux-arm64 linux-arm64-o3 linux64-haswell-o3
FUZZ_RUNS ?= 10000000

.PHONY: all setup build demo test clean octave-pkg release fuzz sanitized test-builds bench

all: build

setup:
	@scripts/setup.sh

build: setup
	@set -e; for p in $(PLATFORMS); do \
	    cmake -S . -B $(BUILD)/$$p -DCMAKE_TOOLCHAIN_FILE=toolchains/$$p.cmake; \
	    cmake --build $(BUILD)/$$p -j $(JOBS); \
	done
	cmake -S . -B $(BUILD)/linux64 -DMEX_BUILD_ROOT=$(CURDIR)/$(BUILD)
	cmake --build $(BUILD)/linux64 -j $(JOBS)

demo: build
	$(OCTAVE) --eval "addpath('$(CURDIR)/dist'); cd('$(CURDIR)/demo'); toolbox_demo"

test: build sanitized test-builds
	cd $(BUILD)/linux64 && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) dist

# The linux64 build writes the package (package/CMakeLists.txt); this names it.
OCTAVE_PKG = dist/$(shell sed -n 's/^Name: *//p' package/DESCRIPTION)-$(shell sed -n 's/^Version: *//p' package/DESCRIPTION).tar.gz
octave-pkg: build
	@test -f $(OCTAVE_PKG) && echo "Octave package: $(CURDIR)/$(OCTAVE_PKG)"
# The linux64 build writes the release too (release/CMakeLists.txt).
release: build
	@cd dist/release && sha256sum -c --quiet SHA256SUMS && echo "Release in $(CURDIR)/dist/release:" && cat SHA256SUMS
# The sanitizer builds, which make test runs from the 64-bit Linux build.
sanitized: setup
	@set -e; for s in $(SANITIZED); do \
	    cmake -S . -B $(BUILD)/$$s -DCMAKE_TOOLCHAIN_FILE=toolchains/$$s.cmake; \
	    cmake --build $(BUILD)/$$s -j $(JOBS); \
	done

# The test builds, which make test runs from the 64-bit Linux build.
test-builds: setup
	@set -e; for b in $(TEST_BUILDS); do \
	    cmake -S . -B $(BUILD)/$$b -DCMAKE_TOOLCHAIN_FILE=toolchains/$$b.cmake; \
	    cmake --build $(BUILD)/$$b -j $(JOBS); \
	done

fuzz: setup
	cmake -S . -B $(BUILD)/asan -DCMAKE_TOOLCHAIN_FILE=toolchains/asan.cmake
	cmake --build $(BUILD)/asan -j $(JOBS) --target fuzz_quenlatMEX fuzz_brastelMEX
	fuzz/campaign.sh $(CURDIR)/$(BUILD)/asan $(FUZZ_RUNS)

BENCH_DIR = $(CURDIR)/$(BUILD)/linux64/bench
bench: build
	cmake --build $(BUILD)/linux64 -j $(JOBS) --target bench bench_floor
	cd $(BENCH_DIR) && ./bench $(CURDIR)/dist . --benchmark_min_time=0.1 \
	    --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
	    --benchmark_report_aggregates_only=true \
	    --benchmark_out=results.json --benchmark_out_format=json
	$(OCTAVE) --eval "addpath('$(CURDIR)/bench'); octave_bench('$(CURDIR)/dist', '$(BENCH_DIR)/octave', '$(BENCH_DIR)/octave.txt')"
	python3 bench/report.py $(BENCH_DIR)/results.json $(BENCH_DIR)/octave.txt \
	    $(BENCH_DIR)/sweep bench/notes.md BENCHMARKS.md
	mkdir -p docs
	$(OCTAVE) --eval "addpath('$(CURDIR)/bench'); plot_bench('$(BENCH_DIR)/sweep', '$(CURDIR)/docs/bench.png')"
