/*
 * Runs chromedriver as a child process and speaks WebDriver JSON to it over local HTTP. The
 * constructor picks a port, spawns the driver, polls /status until it answers, then creates a
 * session; open, run, screenshot and the destructor put that session's id in their paths. request
 * turns a JSON body into one exchange call and parses the reply without exceptions. A dead or
 * silent driver therefore yields a non-object value, which open, run and screenshot treat as
 * failure. The destructor ends the session before stopping the driver, then removes the profile
 * folder.
 */
#include "cookbatch/tests/HeadlessBrowser.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace
{

// Binds to loopback port 0 (sin_port is zeroed by the value initialisation) so the kernel picks an
// unused port, reads back which one it chose, and returns 0 if the bind or lookup fails.
int freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// One HTTP/1.1 exchange with the local driver; the body of the answer, empty on failure.
std::string exchange(int port, const std::string& method, const std::string& path, const std::string& body)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        close(fd);
        return "";
    }
    // Connection: close asks the driver to end the connection after its answer; Content-Length is
    // always sent, as 0 for an empty body.
    const std::string message = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                "Content-Type: application/json\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
    for (size_t sent = 0; sent < message.size();)
    {
        const ssize_t n = send(fd, message.data() + sent, message.size() - sent, 0);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    // The driver may keep the connection open: read the head, then as much body as it
    // announces (a length, or chunks up to the empty one).
    std::string answer;
    char buffer[65536];
    size_t headEnd = std::string::npos;
    size_t length = std::string::npos;
    bool chunked = false;
    // recv returning 0 or less (the peer closed, or an error) also ends the loop, keeping whatever
    // has arrived.
    for (ssize_t n; (n = recv(fd, buffer, sizeof(buffer), 0)) > 0;)
    {
        answer.append(buffer, size_t(n));
        if (headEnd == std::string::npos && (headEnd = answer.find("\r\n\r\n")) != std::string::npos)
        {
            std::string head = answer.substr(0, headEnd);
            // Lowercasing a copy of the head makes the header matches below case-insensitive,
            // while the body in answer keeps its case.
            for (char& c : head)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (const size_t at = head.find("content-length:"); at != std::string::npos)
                length = std::stoul(head.substr(at + 15));
            chunked = head.find("transfer-encoding: chunked") != std::string::npos;
        }
        if (headEnd == std::string::npos)
            continue;
        // The body starts 4 bytes after headEnd, past the blank line that ends the head.
        if (length != std::string::npos && answer.size() >= headEnd + 4 + length)
            break;
        if (chunked && answer.find("\r\n0\r\n\r\n", headEnd) != std::string::npos)
            break;
    }
    close(fd);
    if (headEnd == std::string::npos)
        return "";
    // When no length was announced, length is still npos and substr takes everything to the end.
    std::string content = answer.substr(headEnd + 4, length);
    if (chunked)
    {
        std::string joined;
        size_t at = 0;
        while (at < content.size())
        {
            const size_t lineEnd = content.find("\r\n", at);
            if (lineEnd == std::string::npos)
                break;
            // Each chunk is a hex size line, the data, then CRLF: "5\r\nhello\r\n0\r\n\r\n" gives
            // size 5, joins "hello", moves at to 10, then stops on the size 0 line.
            const size_t size = std::stoul(content.substr(at, lineEnd - at), nullptr, 16);
            if (size == 0)
                break;
            joined += content.substr(lineEnd + 2, size);
            at = lineEnd + 2 + size + 2;
        }
        content = joined;
    }
    return content;
}

// Decodes Base64 by shifting each digit's six bits into bits and emitting a byte whenever eight or
// more are pending; characters outside the alphabet, such as '=' padding or line breaks, are
// skipped. For example "TWE=" yields 77 and then 97.
std::vector<uint8_t> decodeBase64(const std::string& text)
{
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text)
    {
        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* at = std::strchr(digits, c);
        // strchr also matches the terminating zero of digits, so '\0' is ruled out here rather
        // than taken as a digit of value 64.
        if (!at || c == '\0')
            continue;
        bits = bits << 6 | uint32_t(at - digits);
        if ((count += 6) >= 8)
        {
            count -= 8;
            // The cast keeps only the low eight bits, so older bits still held in bits do not
            // reach the output.
            bytes.push_back(static_cast<uint8_t>(bits >> count));
        }
    }
    return bytes;
}

} // namespace

HeadlessBrowser::HeadlessBrowser()
{
    // The port is chosen before the driver starts and handed to it as --port, so exchange knows
    // where to connect.
    m_port = freePort();
    const std::string portArgument = "--port=" + std::to_string(m_port);
    char* arguments[] = {const_cast<char*>("chromedriver"), const_cast<char*>(portArgument.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp looks chromedriver up on PATH, and the child gets this process's environment.
    if (posix_spawnp(&pid, "chromedriver", nullptr, nullptr, arguments, environ) != 0)
    {
        m_error = "chromedriver could not be started (scripts/install-deps.sh --test installs it)";
        return;
    }
    m_driver = pid;
    // Polls /status up to 100 times, 100 ms apart (about 10 s), until any body comes back; the
    // session request below is tried either way.
    for (int attempt = 0; attempt < 100 && exchange(m_port, "GET", "/status", "").empty(); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));

    // Naming the profile after the driver's pid keeps the profiles of concurrent browsers apart.
    m_profile = (std::filesystem::temp_directory_path() / ("cookbatch-browser-" + std::to_string(pid))).string();
    const nlohmann::json options = {
        {"binary", "/usr/bin/chromium"},
        {"args",
         {"--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--disable-background-networking",
          "--disable-component-update", "--disable-sync", "--no-first-run", "--window-size=1400,1000",
          "--user-data-dir=" + m_profile}}};
    const nlohmann::json answer =
        request("POST", "/session", {{"capabilities", {{"alwaysMatch", {{"goog:chromeOptions", options}}}}}});
    // A new session answers with value.sessionId; any other reply is kept in m_error via dump, and
    // ready() stays false.
    if (answer.is_object() && answer["value"].is_object() && answer["value"].contains("sessionId"))
        m_session = answer["value"]["sessionId"];
    else
        m_error = "no browser session: " + answer.dump();
}

HeadlessBrowser::~HeadlessBrowser()
{
    // Deleting the session needs the driver, so it comes before SIGTERM.
    if (!m_session.empty())
        request("DELETE", "/session/" + m_session, nullptr);
    if (m_driver > 0)
    {
        kill(m_driver, SIGTERM);
        // waitpid reaps the driver before its profile folder is removed.
        waitpid(m_driver, nullptr, 0);
    }
    std::error_code ignored;
    if (!m_profile.empty())
        std::filesystem::remove_all(m_profile, ignored);
}

nlohmann::json HeadlessBrowser::request(const std::string& method, const std::string& path, const nlohmann::json& body)
{
    const std::string answer = exchange(m_port, method, path, body.is_null() ? "" : body.dump());
    // With exceptions off, empty or malformed text parses to a discarded value, which fails
    // is_object() in every caller.
    return nlohmann::json::parse(answer, nullptr, false);
}

bool HeadlessBrowser::open(const std::string& url)
{
    const nlohmann::json answer = request("POST", "/session/" + m_session + "/url", {{"url", url}});
    // WebDriver answers a successful navigation with a null value; an error reply carries an
    // object there instead.
    return answer.is_object() && answer["value"].is_null();
}

nlohmann::json HeadlessBrowser::run(const std::string& script)
{
    const nlohmann::json answer =
        request("POST", "/session/" + m_session + "/execute/sync", {{"script", script}, {"args", nlohmann::json::array()}});
    // A failed exchange yields null, the same as a script that returns nothing.
    return answer.is_object() ? answer["value"] : nlohmann::json();
}

std::vector<uint8_t> HeadlessBrowser::screenshot()
{
    const nlohmann::json answer = request("GET", "/session/" + m_session + "/screenshot", nullptr);
    // The PNG arrives as a Base64 string in value; any other reply gives an empty vector.
    return answer.is_object() && answer["value"].is_string() ? decodeBase64(answer["value"]) : std::vector<uint8_t>();
}
