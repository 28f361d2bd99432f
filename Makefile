# The two commands of the README: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
# Warnings as errors in our own code (.ci/run sets ON).
QEV_WERROR ?= OFF

.PHONY: deps configure build demo test bench clean

deps:
	@./scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEV_WERROR=$(QEV_WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

demo: build
	@./scripts/demo $(BUILD)/src/qev

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@./bench/run $(BUILD)

# Developer builds from CMakePresets.json: ASan+UBSan (Clang, build-asan) runs every test; TSan (Clang,
# build-tsan) runs the runtime, HTTP, local database and data client tests; GCC Release (build-rel) runs every test.
.PHONY: asan tsan release-check

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --preset tsan -j $(JOBS)

release-check: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@ctest --preset release -j $(JOBS)

# libFuzzer targets of every parser of outside input (Clang, build-fuzz): each runs FUZZ_SECONDS on a copy of its seed
# corpus under fuzz/corpus/; fuzz-ci runs each about 20 s.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
.PHONY: fuzz fuzz-ci

define fuzz_build
	@./fuzz/install-deps
	@cmake -S . -B $(FUZZ_BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DQEV_BUILD_FUZZ=ON -DQEV_BUILD_TESTS=OFF -DQEV_BUILD_BENCH=OFF -DQEV_WERROR=$(QEV_WERROR) >/dev/null
	@cmake --build $(FUZZ_BUILD) --target qev_fuzz -j $(JOBS)
endef

fuzz: deps
	$(fuzz_build)
	@./fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-ci: deps
	$(fuzz_build)
	@./fuzz/run $(FUZZ_BUILD) 20

# .ci/run as CI runs it, on a fresh clone with an empty compiler cache on 8 cores: the time of each stage, the
# slowest tests and the most expensive units (scripts/ci-budget; CI_BUDGET_ARGS=--warm adds a run on the warm cache).
CI_BUDGET_ARGS ?=
.PHONY: ci-budget
ci-budget:
	@./scripts/ci-budget $(CI_BUDGET_ARGS)

clean:
	@rm -rf $(BUILD)
