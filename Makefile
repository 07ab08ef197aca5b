# make test: install what is missing, build once, run every test.
# make run:  install what is missing, build, start the suite's main program.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: test run deps configure build clean

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# A test that times out runs once more: the scanner tests drive SANE's test
# backend, which now and then hangs in its own reader.
test: build
	cd $(BUILD) && ctest --output-on-failure --repeat after-timeout:2 -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)
