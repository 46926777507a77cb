# SPDX-License-Identifier: GPL-3.0-or-later
# Thin wrapper over the CMake presets. Each target installs what it needs first.
.PHONY: all deps build run test bench clean package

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

# Benchmarks under a virtual X server: figures printed beside their targets (a few minutes).
bench:
	@scripts/deps.sh bench
	@bench/run.sh

# The Debian package, made by CPack from the build above: build/package/dax-photo-zazoruv_*.deb
package: build
	@scripts/deps.sh package
	cpack --preset default

clean:
	rm -rf build
