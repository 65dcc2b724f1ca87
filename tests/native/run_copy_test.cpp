// The render's inner loops, each form the processor may get, at every length around their step sizes.
#include "engine/RunCopy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

std::vector<float> extremes(int count) {
    const float specials[] = {-0.0f,
                              std::numeric_limits<float>::denorm_min(),
                              -1e-40f,
                              std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back(i % 7 < 6 ? specials[i % 7] : static_cast<float>(i) / 3.0f);
    return values;
}

} // namespace

TEST(RunCopy, EveryFormWidensAndCopiesExactlyAndStopsAtTheEnd) {
    using Widen = void (*)(const float*, double*, int);
    std::vector<std::pair<const char*, Widen>> forms = {{"sse2", widenRunSse2},
                                                        {"chosen", static_cast<Widen>(copyRun)}};
    if (processorHasAvx()) forms.emplace_back("avx", widenRunAvx);
    for (const int count : {0, 1, 3, 4, 15, 16, 17, 33, 64, 100}) {
        const std::vector<float> in = extremes(count);
        std::vector<double> expected(in.begin(), in.end());
        expected.push_back(99.0); // one past the end stays untouched
        for (const auto& [name, widen] : forms) {
            SCOPED_TRACE(std::string(name) + ", " + std::to_string(count));
            std::vector<double> out(static_cast<size_t>(count) + 1, 99.0);
            widen(in.data(), out.data(), count);
            EXPECT_EQ(0, std::memcmp(out.data(), expected.data(), out.size() * sizeof(double)));
        }
        std::vector<double> copied(static_cast<size_t>(count) + 1, 99.0);
        copyRun(expected.data(), copied.data(), count);
        EXPECT_EQ(0, std::memcmp(copied.data(), expected.data(), copied.size() * sizeof(double)));
    }
}

namespace {

// Every held width into every output, against the value a plain conversion gives, with one element past
// the end that must stay as it was.
template <typename In, typename Out> void expectRunsConvertExactly(const std::vector<In>& in, double scale) {
    // 1023 to 2048 and the whole: around where a long run of floats or doubles goes through memcpy.
    for (const int count :
         {0, 1, 7, 31, 32, 33, 64, 100, 1023, 1024, 2047, 2048, static_cast<int>(in.size())}) {
        SCOPED_TRACE(std::to_string(sizeof(In)) + " to " + std::to_string(sizeof(Out)) + ", " +
                     std::to_string(count));
        std::vector<Out> expected(static_cast<size_t>(count) + 1, Out(99));
        for (int i = 0; i < count; ++i)
            expected[static_cast<size_t>(i)] =
                static_cast<Out>(static_cast<double>(in[static_cast<size_t>(i)]) * scale);
        std::vector<Out> out(static_cast<size_t>(count) + 1, Out(99));
        copyRun(in.data(), out.data(), count);
        EXPECT_EQ(0, std::memcmp(out.data(), expected.data(), out.size() * sizeof(Out)));
    }
}

} // namespace

TEST(RunCopy, EveryWidthPlaysIntoBothPrecisionsExactly) {
    std::vector<int16_t> shorts;
    for (int i = 0; i < 2500; ++i)
        shorts.push_back(static_cast<int16_t>(i % 3 == 0 ? -32768 + i : i % 3 == 1 ? 32767 - i : i * 97));
    const std::vector<float> floats = extremes(2500);
    std::vector<double> doubles;
    for (int i = 0; i < 2500; ++i)
        doubles.push_back(i % 5 == 0 ? std::numeric_limits<double>::denorm_min() : 1.0 / (i + 3) - 0.25);
    expectRunsConvertExactly<int16_t, double>(shorts, 1.0 / 32768.0);
    expectRunsConvertExactly<int16_t, float>(shorts, 1.0 / 32768.0);
    expectRunsConvertExactly<float, float>(floats, 1.0);
    expectRunsConvertExactly<double, double>(doubles, 1.0);
    expectRunsConvertExactly<double, float>(doubles, 1.0);
}
