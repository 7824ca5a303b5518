# make        set up, then build every deliverable into dist/
# make demo   set up, build, then call the functions in Octave and show what they return
# make test   set up, build, then run every test
# make clean  remove build/ and dist/

BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
OCTAVE = octave --no-gui --no-window-system --norc --quiet

.PHONY: all setup build demo test clean

all: build

setup:
	@scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD)/linux64 -DCMAKE_BUILD_TYPE=
	cmake --build $(BUILD)/linux64 -j $(JOBS)

demo: build
	$(OCTAVE) --eval "addpath('$(CURDIR)/dist'); cd('$(CURDIR)/demo'); demo"

test: build
	cd $(BUILD)/linux64 && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) dist
