// The yardstick for the statistics codec: the same record written and read by .NET's own binary
// formatter under mono, timed the way bench/StatsBench.cpp times ours (one record per operation,
// into and out of memory). Prints nanoseconds per write and per read, and writes one record to the
// file named on the command line so its bytes can be compared with ours.
using System;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable]
public class PlayerData {
    public float soloGameWins, soloRoundWins, soloGameLosses, soloRoundLosses, soloGameDraws,
        soloRoundDraws, playerOneGameWins, playerOneRoundWins, playerTwoGameWins,
        playerTwoRoundWins, duoGameDraws, duoRoundDraws, rockCount, paperCount, scissorsCount,
        totalCount;
    public double rockPercent, paperPercent, scissorsPercent;
}

public static class BinaryFormatterBench {
    static double NanosecondsPer(int count, Action step) {
        for (int i = 0; i < count / 10; ++i) step();
        var clock = Stopwatch.StartNew();
        for (int i = 0; i < count; ++i) step();
        return clock.Elapsed.TotalMilliseconds * 1e6 / count;
    }

    public static void Main(string[] args) {
        var data = new PlayerData { soloGameWins = 12, soloRoundWins = 31, rockCount = 3,
            paperCount = 7, scissorsCount = 6, totalCount = 16, rockPercent = 18.7,
            paperPercent = 43.8, scissorsPercent = 37.5 };
        var formatter = new BinaryFormatter { AssemblyFormat = FormatterAssemblyStyle.Simple };
        var written = new MemoryStream();
        formatter.Serialize(written, data);
        var bytes = written.ToArray();
        if (args.Length > 0) File.WriteAllBytes(args[0], bytes);

        const int count = 200000;
        for (int run = 0; run < 5; ++run) {
            double write = NanosecondsPer(count, () => {
                var s = new MemoryStream(bytes.Length);
                formatter.Serialize(s, data);
            });
            double read = NanosecondsPer(count, () => {
                formatter.Deserialize(new MemoryStream(bytes, false));
            });
            Console.WriteLine("write {0:F0} ns  read {1:F0} ns  ({2} bytes)", write, read,
                bytes.Length);
        }
    }
}
