# Thin wrapper over CMake presets: `make run` builds and starts the game,
# `make test` builds and runs every test, `make build-tests` builds
# everything with its tests and runs none, `make dist` writes the release
# tarball in build/dist, `make package` builds the Debian package from it in
# build/package, `make test-desktops` runs the real program under
# the desktops players run. PRESET=asan for the sanitizer build. WERROR=ON
# makes compiler warnings errors, as CI's builds do.
# `make bench` builds and runs the benchmarks in their own build tree.
# TESTS=REGEX has test run only the tests whose names match it (ctest -R).
PRESET ?= default
BUILD  := build/$(PRESET)
BENCH_RUNS ?= 30
WERROR ?= OFF
TESTS ?=

# A build tree first made by run or build leaves the tests out, so the game
# needs neither the test packages nor the tests to compile; test puts them
# in, and there they stay.
configure = cmake --preset $(PRESET) -DTICTACTOE_WERROR=$(WERROR) $(1) >/dev/null
new_tree_without_tests = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DBUILD_TESTING=OFF)

.PHONY: all build run build-tests test test-desktops dist package bench deps test-deps dist-deps package-deps bench-deps clean

all: build

deps:
	@./scripts/install-deps

test-deps:
	@./scripts/install-deps test

dist-deps:
	@./scripts/install-deps dist

package-deps:
	@./scripts/install-deps package

bench-deps:
	@./scripts/install-deps bench

build: deps
	@$(call configure,$(new_tree_without_tests))
	@cmake --build --preset $(PRESET) --parallel

run: deps
	@$(call configure,$(new_tree_without_tests))
	@cmake --build --preset $(PRESET) --parallel --target tictactoe
	./$(BUILD)/app/tictactoe

build-tests: test-deps
	@$(call configure,-DBUILD_TESTING=ON -DTICTACTOE_DESKTOPS=OFF)
	@cmake --build --preset $(PRESET) --parallel

test: build-tests
	ctest --preset $(PRESET) $(if $(TESTS),-R '$(TESTS)')

# The real program under GNOME's, KDE's and Xfce's window managers and
# compositors: their packages are large and no player needs them, so they are
# not part of test. Always the default build tree.
test-desktops: PRESET = default
test-desktops:
	@./scripts/install-deps desktops
	@$(call configure,-DBUILD_TESTING=ON -DTICTACTOE_DESKTOPS=ON)
	@cmake --build --preset $(PRESET) --parallel
	ctest --preset desktops

# The release tarball of the checked-out commit, and its checksum file.
dist: dist-deps
	@./scripts/make-dist

# TICTACTOE_MAINTAINER="Name <address>" names who answers for the package.
export TICTACTOE_MAINTAINER
package: package-deps
	@./scripts/build-package

# Timings are read, never asserted, so none of this is part of `make test`.
bench: bench-deps
	@cmake --preset bench -DTICTACTOE_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset bench --parallel
	./build/bench/bench/move_bench -median 9
	./build/bench/bench/computer_bench
	python3 bench/startup.py --runs $(BENCH_RUNS) --language de_DE.UTF-8 build/bench/bench/empty_window \
	    build/bench/app/tictactoe build/bench/bench/text_window

clean:
	rm -rf build
