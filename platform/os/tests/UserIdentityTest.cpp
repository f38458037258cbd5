#include "platform/os/UserIdentity.h"

#include <gtest/gtest.h>

#include <unistd.h>

// Both names are the system's own, cut to the length the scripts take.
TEST(UserIdentity, NamesComeFromTheSystemCutTo31Characters)
{
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);
    EXPECT_EQ(localComputerName(), std::string(host).substr(0, 31));

    const std::string user = loginUserName();
    EXPECT_FALSE(user.empty());
    EXPECT_LE(user.size(), 31u);
}
