// The next-code table against the tree of terrain links it is made from.
#include <gtest/gtest.h>

#include <queue>
#include <utility>
#include <vector>

#include "document/KromeditDoc.h"

namespace {

TEST(NextCodeTable, EveryEntryIsTheFirstStepOfThePathInTheTree) {
    const std::pair<int, int> links[] = {{1, 2}, {2, 4}, {4, 3}, {4, 6}, {6, 5},
                                         {6, 7}, {4, 8}, {6, 9}, {6, 10}};
    std::vector<int> adjacent[11];
    for (const auto& [a, b] : links) {
        adjacent[a].push_back(b);
        adjacent[b].push_back(a);
    }
    for (int b = 1; b <= 10; ++b) {
        // Walk out from b; the first step from a toward b is a's parent in that walk.
        int parent[11] = {};
        parent[b] = b;
        std::queue<int> open;
        open.push(b);
        while (!open.empty()) {
            const int c = open.front();
            open.pop();
            for (int n : adjacent[c]) {
                if (parent[n] == 0) {
                    parent[n] = c;
                    open.push(n);
                }
            }
        }
        for (int a = 1; a <= 10; ++a)
            EXPECT_EQ(CKromeditDoc::NextCodeTable[a - 1][b - 1], parent[a]) << a << " to " << b;
    }
}

} // namespace
