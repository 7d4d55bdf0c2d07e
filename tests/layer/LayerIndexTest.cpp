#include "layer/LayerIndex.h"

#include <gtest/gtest.h>

namespace {

// Every layer is found: exactly when all are recorded, from the nearest
// recorded one before it once the index has had to thin itself out.
TEST(LayerIndex, FindsEveryLayerWithinItsBound)
{
    for (std::size_t maxEntries : {std::size_t{1000}, std::size_t{8}, std::size_t{3}}) {
        CLayerIndex index(maxEntries);
        const std::int64_t layers = 100;
        for (std::int64_t k = 1; k <= layers; ++k)
            index.Add(1000 * k);   // layer k begins at byte 1000 k
        EXPECT_EQ(index.Layers(), layers);
        for (std::int64_t n = 1; n <= layers; ++n) {
            std::int64_t offset = 0, skip = -1;
            ASSERT_TRUE(index.Find(n, offset, skip)) << maxEntries << " " << n;
            EXPECT_EQ(offset / 1000 + skip, n) << maxEntries << " " << n;
            EXPECT_GE(skip, 0);
            EXPECT_LT(skip, index.Stride());
        }
        // At most maxEntries offsets: the stride grows until the layers fit.
        EXPECT_LE((layers + index.Stride() - 1) / index.Stride(), static_cast<std::int64_t>(maxEntries)) << maxEntries;
        std::int64_t offset = 0, skip = 0;
        EXPECT_FALSE(index.Find(0, offset, skip));
        EXPECT_FALSE(index.Find(layers + 1, offset, skip));
    }
    CLayerIndex index;
    index.Add(7);
    index.Clear();
    std::int64_t offset = 0, skip = 0;
    EXPECT_FALSE(index.Find(1, offset, skip));
    EXPECT_EQ(index.Stride(), 1);
}

} // namespace
