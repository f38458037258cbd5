#pragma once

// Debian's chromium, driven headless through chromedriver's WebDriver interface, so
// tests can open a page as a person would and ask the page what it shows.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class HeadlessBrowser
{
public:
    // Starts chromedriver on a free local port and a headless chromium session with a
    // fresh profile. ready() tells whether both came up (why not in error()).
    HeadlessBrowser();
    ~HeadlessBrowser();
    HeadlessBrowser(const HeadlessBrowser&) = delete;
    HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

    bool ready() const { return !m_session.empty(); }
    const std::string& error() const { return m_error; }

    bool open(const std::string& url);
    // Runs the script's body in the page and returns what it returns.
    nlohmann::json run(const std::string& script);
    // The page as PNG bytes.
    std::vector<uint8_t> screenshot();

private:
    nlohmann::json request(const std::string& method, const std::string& path, const nlohmann::json& body);

    int m_port = 0;
    int m_driver = -1;  // chromedriver's process id
    std::string m_profile;
    std::string m_session;
    std::string m_error;
};
