# The two commands of the README: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
# Warnings as errors in our own code (.ci/run sets ON).
QEV_WERROR ?= OFF
# The test build is the GCC Release build, so that `make release-check` on it (as CI does) builds nothing again;
# BUILD_TYPE=RelWithDebInfo gives a build with full debug information.
BUILD_TYPE ?= Release
# Unity builds (cmake/QevLibrary.cmake): neighbouring sources compiled as one unit, about half the work for the
# compiler. With groups, the build also checks every grouped file but the first of its group on its own for its
# diagnostics (syntax only), so that a file missing an include still fails; QEV_UNITY=OFF compiles every file on its
# own instead.
QEV_UNITY ?= ON
QEV_ALONE_CHECK ?= $(QEV_UNITY)

# The compiler cache finds the objects of another clone of the repository: paths below it are hashed relative to the
# build folder, and the folder itself is not hashed. Settings of the caller's environment stay as they are.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= true
# A miss takes the headers from the compiler's dependency file instead of running the preprocessor once more first
# (about 5 % of a cold build); a hit is found as in direct mode.
export CCACHE_DEPEND ?= true
# The precompiled headers of the files checked on their own (cmake/QevLibrary.cmake) are cached, and so are the
# checks that read them: their macros and the header's time are not looked at.
export CCACHE_SLOPPINESS ?= pch_defines,time_macros,include_file_mtime,include_file_ctime

.PHONY: deps configure build demo test bench clean

deps:
	@./scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQEV_WERROR=$(QEV_WERROR) \
		-DQEV_UNITY=$(QEV_UNITY) \
		-DQEV_ALONE_CHECK=$(QEV_ALONE_CHECK) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

demo: build
	@./scripts/demo $(BUILD)/src/qev

# The tests run with an empty home folder and must leave it so: each test program keeps its files in a home folder of
# its own (tests/support/TestMain.cpp), whoever runs it.
test: build
	@home=$$(mktemp -d) && status=0 && \
	{ (cd $(BUILD) && HOME="$$home" ctest --output-on-failure -j $(JOBS) --timeout 300) || status=$$?; } && \
	left=$$(cd "$$home" && find . -mindepth 1 | sort | head -n 10) && rm -rf "$$home" && \
	if [ -n "$$left" ]; then echo "make test: the tests left files in the home folder:" $$left >&2; exit 1; fi; \
	exit $$status

bench: build
	@./bench/run $(BUILD)

# Developer builds from CMakePresets.json: ASan+UBSan (Clang, build-asan) runs every test and holds the fuzz targets;
# TSan (Clang, build-tsan) runs the runtime, HTTP, local database and data client tests; GCC Release (build-rel)
# runs every test.
.PHONY: asan tsan release-check

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --preset tsan -j $(JOBS)

# RELEASE_BUILD=$(BUILD) checks the test build instead of building build-rel: it must be a GCC Release build with
# warnings as errors (as `make test QEV_WERROR=ON` leaves it), up to date, and its tests must all have passed in a run
# after its last build (scripts/last-tests-passed); they run again only when not.
RELEASE_BUILD ?= build-rel
release-check: deps
ifeq ($(RELEASE_BUILD),build-rel)
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@ctest --preset release -j $(JOBS)
else
	@$(MAKE) --no-print-directory configure BUILD=$(RELEASE_BUILD) BUILD_TYPE=Release QEV_WERROR=ON
	@grep -qs 'CMAKE_CXX_COMPILER_ID "GNU"' $(RELEASE_BUILD)/CMakeFiles/*/CMakeCXXCompiler.cmake || \
		{ echo "release-check: $(RELEASE_BUILD) is not a GCC build" >&2; exit 1; }
	@cmake --build $(RELEASE_BUILD) -j $(JOBS)
	@./scripts/last-tests-passed $(RELEASE_BUILD) || \
		{ cd $(RELEASE_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300; }
endif

# libFuzzer targets of every parser of outside input, built in the ASan+UBSan tree (build-asan): each runs
# FUZZ_SECONDS on a copy of its seed corpus under fuzz/corpus/; fuzz-ci runs each about 20 s.
FUZZ_SECONDS ?= 60
.PHONY: fuzz fuzz-ci

define fuzz_build
	@./fuzz/install-deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan --target qev_fuzz -j $(JOBS)
endef

fuzz: deps
	$(fuzz_build)
	@./fuzz/run build-asan $(FUZZ_SECONDS)

# CI runs nothing else meanwhile: one target on each of the JOBS cores (a target runs on one core).
fuzz-ci: deps
	$(fuzz_build)
	@FUZZ_JOBS=$${FUZZ_JOBS:-$(JOBS)} ./fuzz/run build-asan 20

# .ci/run as CI runs it, on a fresh clone with an empty compiler cache on 8 cores: the time of each stage, the
# slowest tests and the most expensive units (scripts/ci-budget; CI_BUDGET_ARGS=--warm adds a run on the warm cache).
CI_BUDGET_ARGS ?=
.PHONY: ci-budget
ci-budget:
	@./scripts/ci-budget $(CI_BUDGET_ARGS)

clean:
	@rm -rf $(BUILD)

# Windows x86-64, cross-built with MinGW-w64 (its own Release tree) against the libraries of
# scripts/build-windows-libs (built once into a cache outside the clone), and its tests run under wine. The Linux
# targets above need none of this.
WINDOWS_BUILD ?= build-win
# The binary, the test-only binary of the command tests, the unit test program of every layer and the program that
# shows how a command line is split.
WINDOWS_TARGETS ?= qev qev_testcli qev_base_tests qev_names_tests qev_account_tests qev_data_client_tests qev_local_tests \
	qev_cli_tests qev_e2e_tests qev_arguments
.PHONY: windows windows-deps windows-test windows-bench

windows-deps:
	@./scripts/install-windows-deps

windows: windows-deps
	@prefix=$$(JOBS=$(JOBS) ./scripts/build-windows-libs) && \
		cmake -S . -B $(WINDOWS_BUILD) -G "$(GENERATOR)" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
		-DQEV_WINDOWS_PREFIX=$$prefix -DCMAKE_BUILD_TYPE=Release -DQEV_WERROR=$(QEV_WERROR) -DQEV_UNITY=$(QEV_UNITY) \
		-DQEV_ALONE_CHECK=OFF -DQEV_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target $(WINDOWS_TARGETS)

# windows-test builds every program of `make windows` and runs them under wine.
windows-test: windows
	@./scripts/windows-test $(WINDOWS_BUILD)

# qev.exe --help under wine against a hello-world program of the same toolchain, and the binary's size.
windows-bench: windows
	@./bench/windows_startup.sh $(WINDOWS_BUILD)/src/qev.exe
