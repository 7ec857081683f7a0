# Thin wrapper over CMake presets: `make run` builds and starts the game,
# `make test` builds and runs every test, `make package` builds the Debian
# package in build/package. PRESET=asan for the sanitizer build.
# `make bench` builds and runs the benchmarks in their own build tree.
PRESET ?= default
BUILD  := build/$(PRESET)
BENCH_RUNS ?= 30

.PHONY: all build run test package bench deps test-deps package-deps bench-deps clean

all: build

deps:
	@./scripts/install-deps

test-deps:
	@./scripts/install-deps test

package-deps:
	@./scripts/install-deps package

bench-deps:
	@./scripts/install-deps bench

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) --parallel

run: build
	./$(BUILD)/app/tictactoe

test: test-deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) --parallel
	ctest --preset $(PRESET)

# TICTACTOE_MAINTAINER="Name <address>" names who answers for the package.
export TICTACTOE_MAINTAINER
package: package-deps
	@./scripts/build-package

# Timings are read, never asserted, so none of this is part of `make test`.
bench: bench-deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench --parallel
	./build/bench/bench/move_bench -median 9
	python3 bench/startup.py --runs $(BENCH_RUNS) build/bench/bench/empty_window \
	    build/bench/app/tictactoe build/bench/bench/text_window

clean:
	rm -rf build
