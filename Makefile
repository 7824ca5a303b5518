# SPDX-License-Identifier: BSD-3-Clause
# make        set up, then build every deliverable of every platform into dist/
# make demo   set up, build, then call the functions in Octave and show what they return
# make test   set up, build, then run every test
# One tree alone: cmake --preset NAME && cmake --build --preset NAME (CMakePresets.json);
#             add -DBUILD_TESTING=ON to the first for a tree whose tests build/linux64 runs
# make clean  remove build/ and dist/
# make octave-pkg  set up, build, then show the Octave package written to dist/
# make release     set up, build, then show the release written to dist/release/: the
#                  toolbox archive, the Octave package and SHA256SUMS
# make pin-transcripts  build, then rewrite the committed transcripts of the case table
#             (tests/cases/transcript.*.txt) from the 64-bit Linux files; say why in NEWS
# make fuzz   the long fuzzing campaign: FUZZ_RUNS (10 million) calls of each function
# make bench  build, then time the routines and the deliverables; writes BENCHMARKS.md
#             and docs/bench.png (a few minutes)

JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
OCTAVE     = octave --no-gui --no-window-system --norc --quiet
# The build trees are the presets of CMakePresets.json (cmake/Presets.cmake), each in
# build/PRESET: the deliverable platforms (64-bit Linux last: it makes the release and holds
# the tests, which read every other tree's manifest), the sanitizer builds of the tests and
# the test builds, which make no deliverable.
trees      = $(shell cmake -DKIND=$(1) -P cmake/Presets.cmake)
FUZZ_RUNS ?= 10000000
# Quiet by default: each build step prints one line, and whatever it reports as an error or a
# warning; its whole output is kept in build/logs/. VERBOSE=1 prints everything as it runs
# (directories, commands, compiler lines).
LOGS       = $(CURDIR)/build/logs
QUIET      = VERBOSE=$(VERBOSE) $(CURDIR)/scripts/quiet.sh
SAY        = $(if $(VERBOSE),:,echo)
Q          = $(if $(VERBOSE),,@)
# Configures and builds each tree of a list by its preset, quietly, with the settings $(2).
define build_trees
	@set -e; for t in $(1); do \
	    $(SAY) "build $$t"; \
	    $(QUIET) $(LOGS)/$$t.configure.log cmake --preset $$t $(2); \
	    $(QUIET) $(LOGS)/$$t.build.log cmake --build --preset $$t -j $(JOBS); \
	done
endef
# make test and make bench build every tree with its tests.
TESTING    = -DBUILD_TESTING=ON

.PHONY: all setup build demo test clean octave-pkg release fuzz sanitized test-builds bench \
        testing-build testing-deliverables pin-transcripts

all: build

# What the asked targets need, installed (scripts/setup.sh): the compilers for a build, and
# everything (wine, qemu, valgrind, Octave, GoogleTest, ...) for the tests.
SETUP_FOR = $(if $(filter test bench fuzz sanitized test-builds testing-build testing-deliverables pin-transcripts,$(MAKECMDGOALS)),test,$(if $(filter demo,$(MAKECMDGOALS)),demo,build))
setup:
	@$(QUIET) $(LOGS)/setup.log scripts/setup.sh $(SETUP_FOR)

build: setup
	$(call build_trees,$(call trees,deliverable))

demo: build
	$(Q)$(OCTAVE) --eval "addpath('$(CURDIR)/dist'); cd('$(CURDIR)/demo'); toolbox_demo"

# The sanitizer and test builds first, then the deliverables with their tests: the 64-bit
# Linux build, last, registers every tree's tests from the manifests it finds.
testing-build: setup sanitized test-builds testing-deliverables
testing-deliverables: setup
	$(call build_trees,$(call trees,deliverable),$(TESTING))

test: testing-build
	$(Q)cd build/linux64 && $(QUIET) --results $(LOGS)/test.log \
	    ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build dist

# The linux64 build writes the package (package/CMakeLists.txt); this names it.
OCTAVE_PKG = dist/$(shell sed -n 's/^Name: *//p' package/DESCRIPTION)-$(shell sed -n 's/^Version: *//p' package/DESCRIPTION).tar.gz
octave-pkg: build
	@test -f $(OCTAVE_PKG) && echo "Octave package: $(CURDIR)/$(OCTAVE_PKG)"
# The linux64 build writes the release too (release/CMakeLists.txt).
release: build
	@cd dist/release && sha256sum -c --quiet SHA256SUMS && echo "Release in $(CURDIR)/dist/release:" && cat SHA256SUMS
# The sanitizer builds, which make test runs from the 64-bit Linux build.
sanitized: setup
	$(call build_trees,$(call trees,sanitizer))

# The test builds, which make test runs from the 64-bit Linux build.
test-builds: setup
	$(call build_trees,$(call trees,test-build))

# The committed transcripts, which host.pinned.* holds every platform to, rewritten on
# purpose from the 64-bit Linux deliverables (the runner stops on a failing row).
pin-transcripts: testing-deliverables
	$(Q)set -e; for f in quenlatMEX brastelMEX; do \
	    t=tests/cases/transcript.$$f.txt; \
	    LD_LIBRARY_PATH=build/linux64/host build/linux64/tests/cases/runcases $$f \
	        dist/$$f.mexa64 $$t.new; \
	    mv $$t.new $$t; \
	done
	@git diff --stat -- tests/cases/transcript.*.txt 2>/dev/null || true
	@echo "Committed transcripts rewritten: say in NEWS why the results changed."

fuzz: setup
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS) --target fuzz_quenlatMEX fuzz_brastelMEX
	tests/fuzz/campaign.sh $(CURDIR)/build/asan $(FUZZ_RUNS)

BENCH_DIR = $(CURDIR)/build/linux64/bench
bench: testing-deliverables
	cmake --build --preset linux64 -j $(JOBS) --target bench bench_floor bench_oct_variants
	cd $(BENCH_DIR) && ./bench $(CURDIR)/dist . --benchmark_min_time=0.1 \
	    --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
	    --benchmark_report_aggregates_only=true \
	    --benchmark_out=results.json --benchmark_out_format=json
	$(OCTAVE) --eval "addpath('$(CURDIR)/bench'); octave_bench('$(CURDIR)/dist', '$(BENCH_DIR)/octave', '$(BENCH_DIR)/octave.txt')"
	GLIBC_TUNABLES=glibc.malloc.hugetlb=1 $(OCTAVE) --eval "addpath('$(CURDIR)/bench'); native_bench('$(CURDIR)/dist', '$(BENCH_DIR)/octave', '$(BENCH_DIR)/octave.txt', 'hugetlb')"
	python3 bench/report.py $(BENCH_DIR)/results.json $(BENCH_DIR)/octave.txt \
	    $(BENCH_DIR)/sweep bench/notes.md BENCHMARKS.md
	mkdir -p docs
	$(OCTAVE) --eval "addpath('$(CURDIR)/bench'); plot_bench('$(BENCH_DIR)/sweep', '$(CURDIR)/docs/bench.png')"
