"""The balance report on a tiny grid: its tables say what the runs' own JSON says.

The runs are played again here, outside the tool, and every figure is worked out from their
summaries: the same seed gives the same summary, so the tool's tables must match.
Usage: balance_report_test.py PROGRAM TOOL ASSETS
"""

import html.parser
import json
import os
import statistics
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

PROGRAM, TOOL, ASSETS = sys.argv[1:4]
SECONDS = "20"
SEEDS = (1, 2)
ENV = dict(os.environ, ALSOFT_DRIVERS="null")


class Tables(html.parser.HTMLParser):
    """Each table of the page by id: its rows as lists of (text, data-value)."""

    def __init__(self):
        super().__init__()
        self.tables, self.images, self.summary = {}, [], []
        self._table = self._row = self._cell = None
        self._in_summary = False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "table":
            self._table = self.tables.setdefault(attrs.get("id"), [])
        elif tag == "tr" and self._table is not None:
            self._row = []
            self._table.append(self._row)
        elif tag == "td" and self._row is not None:
            self._cell = ["", attrs.get("data-value")]
            self._row.append(self._cell)
        elif tag == "img":
            self.images.append(attrs["src"])
        elif tag == "ul" and attrs.get("id") == "summary":
            self._in_summary = True
        elif tag == "li" and self._in_summary:
            self.summary.append("")

    def handle_endtag(self, tag):
        if tag == "table":
            self._table = None
        elif tag == "td":
            self._cell = None
        elif tag == "ul":
            self._in_summary = False

    def handle_data(self, data):
        if self._cell is not None:
            self._cell[0] += data
        elif self._in_summary and self.summary:
            self.summary[-1] += data


def run(seed):
    out = subprocess.run([PROGRAM, "run", "--assets", ASSETS, "--mode", "Single", "--world", "0", "--car", "0",
                          "--driver", "survive", "--seed", str(seed), "--seconds", SECONDS],
                         capture_output=True, text=True, env=ENV, check=True).stdout
    return json.loads(out.strip().splitlines()[-1])


def per_minute(summary, field):
    return summary["run"][field] / (summary["simulation"]["simulated_seconds"] / 60.0)


def rows_of(table):
    return [r for r in table if r]  # the header row has no cells


class BalanceReportOnATinyGrid(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.TemporaryDirectory()
        done = subprocess.run(["/usr/bin/python3", TOOL, "--runs", str(len(SEEDS)), "--modes", "Single",
                               "--worlds", "0", "--cars", "0", "--drivers", "survive", "--seconds", SECONDS,
                               "--career-hours", "0.1", "--jobs", "2", "--program", PROGRAM, "--assets", ASSETS,
                               "--out", cls.out.name], capture_output=True, text=True, env=ENV)
        if done.returncode != 0:
            raise AssertionError(f"the tool failed: {done.stdout}\n{done.stderr}")
        cls.page = Tables()
        cls.page.feed((Path(cls.out.name) / "index.html").read_text(encoding="utf-8"))
        cls.runs = {seed: run(seed) for seed in SEEDS}

    @classmethod
    def tearDownClass(cls):
        cls.out.cleanup()

    def value(self, table, row, column):
        return float(rows_of(self.page.tables[table])[row][column][1])

    def test_every_run_is_listed_with_its_own_figures(self):
        rows = rows_of(self.page.tables["runs"])
        self.assertEqual(len(rows), len(SEEDS))
        for row in rows:
            summary = self.runs[int(row[4][1])]
            self.assertEqual(row[5][0], summary["run"]["ended"])
            self.assertEqual(int(row[7][1]), summary["run"]["total_reward"])
            self.assertEqual(int(row[8][1]), summary["run"]["score"])
            self.assertEqual(int(row[10][1]), summary["run"]["checkpoints"])

    def test_coins_and_score_a_minute_are_the_medians_of_the_runs(self):
        for table, field in (("coins-per-minute", "total_reward"), ("score-per-minute", "score")):
            with self.subTest(table=table):
                expected = statistics.median(per_minute(s, field) for s in self.runs.values())
                self.assertAlmostEqual(self.value(table, 0, 1), expected, places=2)

    def test_score_spread_over_the_seeds(self):
        scores = sorted(s["run"]["score"] for s in self.runs.values())
        row = rows_of(self.page.tables["score-spread"])[0]
        q1, _, q3 = statistics.quantiles(scores, n=4, method="inclusive")
        expected = [len(scores), statistics.median(scores), q1, q3, scores[0], scores[-1]]
        self.assertEqual([float(c[1]) for c in row[4:10]], [float(e) for e in expected])

    def test_minutes_to_the_second_car_at_the_runs_earning_rate(self):
        rate = statistics.mean(per_minute(s, "total_reward") for s in self.runs.values())
        start = self.runs[1]["profile"]["coins_before"]
        rows = rows_of(self.page.tables["minutes-to-afford"])
        coupe = next(r for r in rows if r[0][0].startswith("car 1 "))
        price = float(coupe[1][1])
        self.assertAlmostEqual(float(coupe[2][1]), (price - start) / rate, places=2)

    def test_the_career_table_lists_what_the_career_bought(self):
        out = subprocess.run([PROGRAM, "career", "--assets", ASSETS, "--hours", "0.1", "--seed", "1"],
                             capture_output=True, text=True, env=ENV, check=True).stdout
        upgrades = [e for e in map(json.loads, out.splitlines()) if e.get("kind") == "upgrade"]
        self.assertTrue(upgrades)
        row = next(r for r in rows_of(self.page.tables["career"]) if r[1][0] == "upgrade")
        self.assertEqual(row[2][0], f"{len(upgrades)} levels")
        self.assertEqual(int(row[4][1]), sum(u["cost"] for u in upgrades))

    def test_hits_per_km_at_a_density_setting_are_the_free_rides_own(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run(["/usr/bin/python3", TOOL, "--runs", "1", "--modes", "FreeRide", "--worlds", "0", "--cars",
                            "0", "--drivers", "seek", "--densities", "50", "--seconds", SECONDS, "--career-hours", "0",
                            "--program", PROGRAM, "--assets", ASSETS, "--out", out],
                           capture_output=True, text=True, env=ENV, check=True)
            page = Tables()
            page.feed((Path(out) / "index.html").read_text(encoding="utf-8"))
        ride = json.loads(subprocess.run([PROGRAM, "run", "--assets", ASSETS, "--mode", "FreeRide", "--driver", "seek",
                                          "--seed", "1", "--seconds", SECONDS, "--density", "50"],
                                         capture_output=True, text=True, env=ENV, check=True).stdout.splitlines()[-1])
        row = rows_of(page.tables["hits-by-density"])[0]
        self.assertEqual(int(row[1][1]), 50)
        self.assertEqual(int(row[3][1]), ride["run"]["hits"])
        self.assertAlmostEqual(float(row[4][1]), ride["run"]["hits"] / (ride["run"]["distance"] / 1000.0), places=3)

    def test_plots_are_pictures_beside_the_page(self):
        self.assertGreaterEqual(len(self.page.images), 6)
        for name in self.page.images:
            with self.subTest(image=name):
                data = (Path(self.out.name) / name).read_bytes()
                self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")

    def test_the_summary_heads_the_page(self):
        self.assertTrue(self.page.summary)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
