// Runs the built `vorn` tool inside a throw-away home, for the settings and registration tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

namespace vorn::cli {

struct VornResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A home of its own per test: config, data and system-default folders under one temp dir.
class VornHome {
  public:
    VornHome() { EXPECT_TRUE(dir_.isValid()); }

    QString Path(const QString& relative = {}) const {
        return relative.isEmpty() ? dir_.path() : dir_.path() + "/" + relative;
    }
    std::string ConfigFile() const { return Path("config/vorn-xp/vorn.conf").toStdString(); }

    struct Options {
        // Files are limited to this many bytes: writes beyond fail as on a full disk.
        rlim_t maxFileSize = RLIM_INFINITY;
        // Further variables, "NAME=value".
        QStringList environment;
    };

    VornResult Run(const QStringList& args) const { return Run(args, Options{}); }

    VornResult Run(const QStringList& args, const Options& options) const {
        const rlim_t maxFileSize = options.maxFileSize;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& variable : options.environment)
            env.insert(variable.section('=', 0, 0), variable.section('=', 1));
        env.insert("HOME", Path());
        env.insert("XDG_CONFIG_HOME", Path("config"));
        env.insert("XDG_DATA_HOME", Path("data"));
        env.insert("XDG_CONFIG_DIRS", Path("system"));
        QProcess process;
        process.setProcessEnvironment(env);
        if (maxFileSize != RLIM_INFINITY) {
            process.setChildProcessModifier([maxFileSize] {
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{maxFileSize, maxFileSize};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        }
        process.start(QStringLiteral(VORN_BIN_DIR "/vorn"), args);
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

  private:
    QTemporaryDir dir_;
};

}  // namespace vorn::cli
