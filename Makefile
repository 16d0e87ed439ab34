# The two entry points: `make run` and `make test` (plus `make bench`). Each installs what is missing first.
BUILD_DIR ?= build
BENCH_DIR ?= build-bench
JOBS ?= $(shell nproc)

# The benchmarks are compiled here too, so that they keep building; only `make bench` runs them, in Release.
# Line tables are all the debug information the sanitizers' reports and the crash backtraces need, and a fraction of
# the full information's compile and link time.
CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBERTHIX_SANITIZE=ON -DBERTHIX_BUILD_BENCH=ON \
	-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1

.PHONY: deps configure build test run bench fuzz tsan clean

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The tests run under a temporary folder of this run's own (their TMPDIR: every host root and program they start lies
# under it or inherits it), so that a process a test left running is told apart from another run's and from the
# developer's own `make run`: the check after them names and ends one, and fails the run, since every process a test
# starts ends with it.
test: build
	@run=$$(mktemp -d "$${TMPDIR:-/tmp}/berthix-XXXXXX") || exit 1; status=0; \
	TMPDIR="$$run" ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) --timeout 300 || status=$$?; \
	scripts/check-test-processes.sh "$$run" || status=$$((status ? status : 1)); \
	rm -rf "$$run"; exit $$status

run: build
	@scripts/run.sh $(BUILD_DIR)

bench: deps
	@cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBERTHIX_BUILD_TESTS=OFF \
		-DBERTHIX_BUILD_BENCH=ON > /dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/*; do if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b" || exit 1; fi; done

# Fuzzes every target for FUZZ_SECONDS each in a clang build of its own (build-fuzz); the tests only replay corpora.
FUZZ_SECONDS ?= 40
fuzz: deps
	@scripts/fuzz.sh $(FUZZ_SECONDS)

# The tests of the threaded layers (application, account, feedback) under ThreadSanitizer, in a build of their own
# (build-tsan), with five times the tests' patience unless told otherwise. TSAN_OPTIONS passes through; tests that
# start programs fork, and their children start threads.
TSAN_TESTS ?= BerthixApplicationTests ModAccountTests ModFeedbackTests
tsan: deps
	@cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBERTHIX_SANITIZE_THREAD=ON -DBERTHIX_BUILD_BENCH=OFF \
		-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 > /dev/null
	@cmake --build build-tsan -j $(JOBS) --target $(TSAN_TESTS)
	@for t in $(TSAN_TESTS); do TSAN_OPTIONS="die_after_fork=0 $$TSAN_OPTIONS" BERTHIX_TEST_PATIENCE=$${BERTHIX_TEST_PATIENCE:-5} QT_QPA_PLATFORM=offscreen build-tsan/bin/$$t || exit 1; done

clean:
	@rm -rf $(BUILD_DIR) $(BENCH_DIR) build-fuzz build-tsan
