/*
 * Tests that VsDebugBuffer passes full blocks and flushed remainders to the sink set by
 * setDebuggerSink, and drops text while no sink is set.
 */
#include "foundation/ConsoleBuffers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Collects, in order, every text the sink is given; shared by both tests.
std::vector<std::string> g_received;

void receive(const char* text)
{
    g_received.emplace_back(text);
}

} // namespace

TEST(VsDebugBuffer, HandsTheInstalledSinkOneTerminatedBlockPerFillOrFlush)
{
    setDebuggerSink(receive);
    VsDebugBuffer buffer(4);
    buffer.write("abcdefghij", 10);
    EXPECT_EQ(g_received, (std::vector<std::string>{"abcd", "efgh"}));
    buffer.flush();
    // The second flush has nothing buffered and sends nothing.
    buffer.flush();
    EXPECT_EQ(g_received, (std::vector<std::string>{"abcd", "efgh", "ij"}));
    EXPECT_EQ(buffer.size(), 10u);
}

TEST(VsDebugBuffer, WithoutASinkTheTextIsDropped)
{
    VsDebugBuffer buffer(4);
    buffer.write("abcdefghij", 10);
    buffer.flush();
    setDebuggerSink(receive);
    buffer.write("kl", 2);
    buffer.flush();
    EXPECT_EQ(g_received, (std::vector<std::string>{"kl"}));
}
