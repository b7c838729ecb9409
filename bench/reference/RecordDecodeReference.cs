// The reference the record decoder is measured against: the .NET BinaryFormatter (through
// Mono) reading the same files into the C# classes of tests/nrbf/interop/NrbfInterop.cs.
// Built by bench/bench.py:
//   mcs -out:Assembly-CSharp.exe -main:Velqua.RecordDecodeReference NrbfInterop.cs RecordDecodeReference.cs
//   mono Assembly-CSharp.exe write DIR          the interop files (as NrbfInterop does)
//   mono Assembly-CSharp.exe time FILE COUNT    nanoseconds per decode (after a warm-up)
using System;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

namespace Velqua {

public static class RecordDecodeReference {
    public static int Main(string[] args) {
        if (args.Length == 2 && args[0] == "write") return Interop.Main(args);
        if (args.Length != 3 || args[0] != "time") {
            Console.Error.WriteLine("usage: write DIR | time FILE COUNT");
            return 2;
        }
        byte[] bytes = File.ReadAllBytes(args[1]);
        int count = int.Parse(args[2]);
        var bf = new BinaryFormatter();
        object keep = null;
        // Warm-up: the JIT and the formatter's type caches, as a long-running game would have them.
        for (int i = 0; i < Math.Max(200, count / 10); i++) keep = bf.Deserialize(new MemoryStream(bytes, false));
        var sw = Stopwatch.StartNew();
        for (int i = 0; i < count; i++) keep = bf.Deserialize(new MemoryStream(bytes, false));
        sw.Stop();
        GC.KeepAlive(keep);
        double ns = sw.Elapsed.TotalMilliseconds * 1e6 / count;
        Console.WriteLine(ns.ToString("F0", System.Globalization.CultureInfo.InvariantCulture) + " ns per decode");
        return 0;
    }
}
}
