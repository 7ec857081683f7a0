# Thin wrapper over CMake presets: `make run` builds and starts the game,
# `make test` builds and runs every test. PRESET=asan for the sanitizer build.
PRESET ?= default
BUILD  := build/$(PRESET)

.PHONY: all build run test deps test-deps clean

all: build

deps:
	@./scripts/install-deps

test-deps:
	@./scripts/install-deps test

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) --parallel

run: build
	./$(BUILD)/app/tictactoe

test: test-deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) --parallel
	ctest --preset $(PRESET)

clean:
	rm -rf build
