#pragma once
// Checks of a PostgreSQL board store read straight from its tables.
#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include <string>

namespace boards_test {

// The counts behind the ranks, read straight from the tables: they must
// agree with the entries row for row.
inline void ExpectPgCountsAgree(const std::string& url) {
    pqxx::connection c(url);
    pqxx::read_transaction tx(c);
    const char* checks[] = {
        "SELECT count(*) FROM ((SELECT board, score, count(*) FROM entries GROUP BY board, score)"
        " EXCEPT (SELECT board, score, n FROM score_counts)) d",
        "SELECT count(*) FROM ((SELECT board, score, n FROM score_counts)"
        " EXCEPT (SELECT board, score, count(*) FROM entries GROUP BY board, score)) d",
        "SELECT count(*) FROM ((SELECT board, score >> 7, count(*) FROM entries GROUP BY board, score >> 7)"
        " EXCEPT (SELECT board, bucket, n FROM score_buckets WHERE n > 0)) d",
        "SELECT count(*) FROM ((SELECT board, bucket, n FROM score_buckets WHERE n > 0)"
        " EXCEPT (SELECT board, score >> 7, count(*) FROM entries GROUP BY board, score >> 7)) d",
        "SELECT count(*) FROM ((SELECT board, score, submission >> 10, count(*) FROM entries"
        " GROUP BY board, score, submission >> 10) EXCEPT (SELECT board, score, band, n FROM tie_counts)) d",
        "SELECT count(*) FROM ((SELECT board, score, band, n FROM tie_counts) EXCEPT (SELECT board, score,"
        " submission >> 10, count(*) FROM entries GROUP BY board, score, submission >> 10)) d",
        // Every entry names a submission of its own account, board and score.
        "SELECT count(*) FROM entries e LEFT JOIN submissions s ON s.id = e.submission"
        " WHERE s.id IS NULL OR s.account <> e.account OR s.board <> e.board OR s.score <> e.score",
    };
    for (const char* sql : checks) EXPECT_EQ(tx.exec1(sql)[0].as<long>(), 0) << sql;
}

}  // namespace boards_test
