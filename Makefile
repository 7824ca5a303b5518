# SPDX-License-Identifier: BSD-3-Clause
# make        set up, then build every deliverable of every platform into dist/
# make demo   set up, build, then call the functions in Octave and show what they return
# make test   set up, build, then run every test
# make clean  remove build/ and dist/
# make octave-pkg  set up, build, then show the Octave package written to dist/
# make release     set up, build, then show the release written to dist/release/: the
#                  toolbox archive, the Octave package and SHA256SUMS
# make pin-transcripts  build, then rewrite the committed transcripts of the case table
#             (tests/cases/transcript.*.txt) from the 64-bit Linux files; say why in NEWS
# make fuzz   the long fuzzing campaign: FUZZ_RUNS (10 million) calls of each function
# make bench  build, then time the routines and the deliverables; writes BENCHMARKS.md
#             and docs/bench.png (a few minutes)

BUILD     ?= build
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
OCTAVE     = octave --no-gui --no-window-system --norc --quiet
# The platforms of the platform table (cmake/Mex.cmake), each built with its toolchain file
# (toolchains/PLATFORM.cmake). The 64-bit Linux build comes last: it holds the tests, which
# read the others' manifests.
PLATFORMS  = $(filter-out linux64,$(shell sed -n 's/^mex_platform.\([a-z0-9_-]*\) .*/\1/p' cmake/Mex.cmake))
# Sanitizer builds of the tests (ASan with UBSan, TSan), for make test.
SANITIZED  = asan tsan
# Test builds (toolchains/): 64-bit ARM Linux, run under qemu-aarch64, and the builds of the
# two functions without -ffp-contract=off, at -O3, for ARM and for an FMA-capable x86.
TEST_BUILDS = linux-arm64 linux-arm64-o3 linux64-haswell-o3
FUZZ_RUNS ?= 10000000
# Quiet by default: each build step prints one line, and whatever it reports as an error or a
# warning; its whole output is kept in build/logs/. VERBOSE=1 prints everything as it runs
# (directories, commands, compiler lines).
LOGS       = $(abspath $(BUILD))/logs
QUIET      = VERBOSE=$(VERBOSE) $(CURDIR)/scripts/quiet.sh
SAY        = $(if $(VERBOSE),:,echo)
Q          = $(if $(VERBOSE),,@)
# A tree's toolchain file (toolchains/TREE.cmake) goes to CMake on the tree's first configure
# only: CMake keeps it in the tree's cache, and reports it as unused when it is passed again.
toolchain  = $$([ -f $(BUILD)/$(1)/CMakeCache.txt ] || echo -DCMAKE_TOOLCHAIN_FILE=toolchains/$(1).cmake)
# Configures and builds each tree of a list with its toolchain file, quietly.
define build_trees
	@set -e; for t in $(1); do \
	    $(SAY) "build $$t"; \
	    $(QUIET) $(LOGS)/$$t.configure.log cmake -S . -B $(BUILD)/$$t $(call toolchain,$$t); \
	    $(QUIET) $(LOGS)/$$t.build.log cmake --build $(BUILD)/$$t -j $(JOBS); \
	done
endef

.PHONY: all setup build demo test clean octave-pkg release fuzz sanitized test-builds bench \
        pin-transcripts

all: build

setup:
	@$(QUIET) $(LOGS)/setup.log scripts/setup.sh

build: setup
	$(call build_trees,$(PLATFORMS))
	@$(SAY) "build linux64 and the tests"
	@$(QUIET) $(LOGS)/linux64.configure.log \
	    cmake -S . -B $(BUILD)/linux64 -DMEX_BUILD_ROOT=$(CURDIR)/$(BUILD)
	@$(QUIET) $(LOGS)/linux64.build.log cmake --build $(BUILD)/linux64 -j $(JOBS)

demo: build
	$(Q)$(OCTAVE) --eval "addpath('$(CURDIR)/dist'); cd('$(CURDIR)/demo'); toolbox_demo"

# The 64-bit Linux build is configured again once the sanitizer and test builds exist: it
# registers their tests from their manifests.
test: build sanitized test-builds
	@$(QUIET) $(LOGS)/linux64.reconfigure.log cmake $(BUILD)/linux64
	$(Q)cd $(BUILD)/linux64 && $(QUIET) --results $(LOGS)/test.log \
	    ctest --output-on-failure -j $(JOBS)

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
	$(call build_trees,$(SANITIZED))

# The test builds, which make test runs from the 64-bit Linux build.
test-builds: setup
	$(call build_trees,$(TEST_BUILDS))

# The committed transcripts, which host.pinned.* holds every platform to, rewritten on
# purpose from the 64-bit Linux deliverables (the runner stops on a failing row).
pin-transcripts: build
	$(Q)set -e; for f in quenlatMEX brastelMEX; do \
	    t=tests/cases/transcript.$$f.txt; \
	    LD_LIBRARY_PATH=$(BUILD)/linux64/host $(BUILD)/linux64/tests/cases/runcases $$f \
	        dist/$$f.mexa64 $$t.new; \
	    mv $$t.new $$t; \
	done
	@git diff --stat -- tests/cases/transcript.*.txt 2>/dev/null || true
	@echo "Committed transcripts rewritten: say in NEWS why the results changed."

fuzz: setup
	cmake -S . -B $(BUILD)/asan $(call toolchain,asan)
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
