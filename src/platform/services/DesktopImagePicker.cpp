/*
 * Runs a file dialog as a child process and turns the path it prints into a choice. browseFile
 * starts the program with its output on a pipe and gives the reading end to a Dialog, which
 * registers itself with the current loop. The loop's polls gather the output until the pipe ends;
 * the Dialog then leaves the loop and queues the callback for a later turn. When the pipe or the
 * program cannot be had, browseLibrary gives the answer instead: no choice, also on a later turn.
 */
#include "platform/services/DesktopImagePicker.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/time/Loop.h"
#include "platform/time/LoopSource.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

// POSIX leaves this declaration to the program. The dialog inherits the whole environment, which
// is how it finds the display.
extern char** environ;

namespace platform {

// One running dialog program: its output pipe is a source of the loop until the program closes it.
class DesktopImagePicker::Dialog final : public LoopSource, public std::enable_shared_from_this<Dialog> {
public:
    // The printed path can be no longer than this.
    static constexpr std::size_t kMaxOutput = 8192;

    Dialog(pid_t pid, int fd, std::size_t maxBytes, Callback done)
        : pid_(pid), fd_(fd), maxBytes_(maxBytes), done_(std::move(done)), loop_(&Loop::current()) {
        // The loop gets a bare pointer, so the Dialog must take itself off before it dies; stop
        // does this, from the destructor at the latest.
        loop_->addSource(this);
    }
    ~Dialog() override { stop(); }

    void poll() override {
        if (fd_ < 0) {
            return;
        }
        char buffer[1024];
        // Drains what has arrived so far. browseFile made the pipe non-blocking, so an empty pipe
        // ends the walk with EAGAIN instead of holding up the loop; a read of 0 means the writing
        // end is closed.
        while (true) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got > 0) {
                output_.append(buffer, static_cast<std::size_t>(got));
                // Tested after appending, so 8192 bytes still pass, line end included. Beyond that
                // the output is thrown away whole, as a cut path could name another file, and the
                // choice comes out empty.
                if (output_.size() > kMaxOutput) {
                    output_.clear();
                    finish();
                    return;
                }
                continue;
            }
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
                return;
            }
            finish();
            return;
        }
    }
    void collectFds(std::vector<pollfd>& fds) const override {
        if (fd_ >= 0) {
            fds.push_back({fd_, POLLIN, 0});
        }
    }
    bool busy() const override { return fd_ >= 0; }

    // Ends the program without a choice.
    void cancel() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
        }
        // Unlike finish, this queues nothing: the callback of a cancelled dialog is not called.
        stop();
    }

private:
    void finish() {
        int status = 0;
        const pid_t pid = pid_;
        stop();
        if (pid > 0) {
            ::waitpid(pid, &status, 0);
        }
        std::optional<Choice> choice;
        // The program ends its line with a newline that is not part of the path: "/a/b.png\n"
        // becomes "/a/b.png".
        while (!output_.empty() && (output_.back() == '\n' || output_.back() == '\r')) {
            output_.pop_back();
        }
        // A cancelled dialog ends with status 1 and prints nothing.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !output_.empty() && output_.front() == '/') {
            choice = readFile(output_, maxBytes_);
        }
        // Not from inside the loop's walk over its sources.
        auto done = std::move(done_);
        // The lambda owns the callback and the choice and does not touch the Dialog, because the
        // callback may release the Dialog while it runs.
        loop_->callLater(0, [done = std::move(done), choice = std::move(choice)] {
            if (done) {
                done(choice);
            }
        });
    }
    void stop() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
            // The loop is touched only while it is still the current one, as the Dialog may
            // outlive it.
            if (Loop::currentOrNull() == loop_) {
                loop_->removeSource(this);
            }
        }
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, WNOHANG);
            pid_ = -1;
        }
    }

    pid_t pid_;
    int fd_;
    std::size_t maxBytes_;
    Callback done_;
    Loop* loop_;
    std::string output_;
};

DesktopImagePicker::DesktopImagePicker(std::string program) : program_(std::move(program)) {
    if (program_.empty()) {
        program_ = Settings::instance().getString("picker.program", kDefaultProgram);
    }
}

DesktopImagePicker::~DesktopImagePicker() {
    if (dialog_) {
        dialog_->cancel();
    }
}

void DesktopImagePicker::browseLibrary(const Rectangle&, const Rectangle&, std::size_t, Callback done) {
    Loop::current().callLater(0, [done = std::move(done)] { done(std::nullopt); });
}

void DesktopImagePicker::browseFile(const std::vector<Filter>& filters, std::size_t maxBytes, Callback done) {
    if (dialog_) {
        // One dialog at a time: a new browse replaces the one still open.
        dialog_->cancel();
        dialog_.reset();
    }
    std::vector<std::string> args = {program_, "--file-selection"};
    for (const auto& filter : filters) {
        std::string patterns = filter.extensions;
        // A filter "Images" with "*.jpg;*.png" becomes "--file-filter=Images | *.jpg *.png", since
        // zenity separates patterns by blanks.
        for (char& c : patterns) {
            if (c == ';') {
                c = ' ';
            }
        }
        args.push_back("--file-filter=" + filter.description + " | " + patterns);
    }
    int pipeFds[2];
    // Close-on-exec keeps both ends out of the child, except for the copy that becomes its
    // standard output.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        Log::warning("image picker: no pipe for the dialog");
        browseLibrary({}, {}, 0, std::move(done));
        return;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // These pointers lead into the strings of args, so args must be complete before this loop and
    // stay unchanged until the program has started.
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    // The error comes back as the result, not in errno. The parent's writing end is closed right
    // after, whatever the result: while it stayed open, the reading end would never see the end of
    // the output.
    const int failed = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (failed != 0) {
        ::close(pipeFds[0]);
        Log::warning("image picker: the dialog program could not start");
        browseLibrary({}, {}, 0, std::move(done));
        return;
    }
    ::fcntl(pipeFds[0], F_SETFL, ::fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK);
    // Weak, so that an open dialog does not keep the picker alive. It needs a picker owned by a
    // shared_ptr; otherwise it stays empty and the finished dialog is not released here.
    std::weak_ptr<DesktopImagePicker> self = weak_from_this();
    dialog_ = std::make_shared<Dialog>(pid, pipeFds[0], maxBytes,
                                       [self, done = std::move(done)](std::optional<Choice> choice) {
                                           if (auto alive = self.lock()) {
                                               alive->dialog_.reset();
                                           }
                                           done(std::move(choice));
                                       });
}

} // namespace platform
