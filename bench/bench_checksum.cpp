// The container checksum against a library MD5 on the same buffer: both
// run the same compression function once per 64-byte block, so their
// speeds should be close.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <cstdint>
#include <vector>

#include "container/checksum.h"

namespace {

// The fixed seed gives both benchmarks identical bytes for the same size, so their speeds stay
// comparable.
std::vector<std::uint8_t> sampleBuffer(std::size_t size) {
    std::vector<std::uint8_t> data(size);
    std::uint32_t x = 0x12345678u;
    for (auto& byte : data) {
        x = x * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of a generator modulo 2^32 repeat quickly;
        // the lowest one merely alternates.
        byte = std::uint8_t(x >> 24);
    }
    return data;
}

void BM_ContainerChecksum(benchmark::State& state) {
    const auto data = sampleBuffer(std::size_t(state.range(0)));
    for (auto _ : state) {
        // The length is narrowed to 32 bits, so an argument must stay below 4 GiB.
        auto sum = tpfasm::computeContainerChecksum(data.data(), std::uint32_t(data.size()));
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}
// 1 << 20 bytes are 16384 blocks of 64, which makes per-call setup and padding negligible. Keep it
// equal to the MD5 benchmark's argument.
BENCHMARK(BM_ContainerChecksum)->Arg(1 << 20);

void BM_OpenSslMd5(benchmark::State& state) {
    const auto data = sampleBuffer(std::size_t(state.range(0)));
    const EVP_MD* md5 = EVP_md5();
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    for (auto _ : state) {
        // Finalizing ends a digest, so the one reused context must be initialized again before
        // each update.
        EVP_DigestInit_ex(context, md5, nullptr);
        EVP_DigestUpdate(context, data.data(), data.size());
        EVP_DigestFinal_ex(context, digest, &digestLength);
        benchmark::DoNotOptimize(digest);
    }
    EVP_MD_CTX_free(context);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_OpenSslMd5)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
