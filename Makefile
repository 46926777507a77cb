# Thin wrapper over the CMake presets. Each target installs what it needs first.
.PHONY: all deps build run test bench clean

all: build

deps:
	@scripts/deps.sh build

build: deps
	cmake --preset default
	cmake --build --preset default -j$$(nproc)

run: build
	@scripts/run.sh build/default

test:
	@scripts/deps.sh test
	@scripts/test.sh

clean:
	rm -rf build
