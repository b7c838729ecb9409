// The interop partner of the NRBF tests: C# classes with the member names and types of
// the player record, built with the same values as tests/nrbf/PlayerRecordFixture.h.
// Compiled into an assembly named Assembly-CSharp so library names match.
//   write <dir>          writes CommonData.dat, SerializableList`1.dat, DateTime.dat, Shapes.dat
//   check <dir>          reads the three files and prints one line per difference,
//                        then "checked N values"
//   read <dir>           reads every file in dir as a player record, prints "<file> <coins>"
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

namespace Velqua {

[Serializable] public class CatFlowerData {
    public int goalTime; public int witherRemainTime; public bool spawned;
    public string catId; public string catIdBeforeWither;
}
[Serializable] public class BoosterData { public int goalTime; public CommonData.E_Booster eBooster; }
[Serializable] public class EquipmentData { public CommonData.E_Equipment eEquipment; public int level; public int displayLevel; }
[Serializable] public class CatCollectData {
    public string id; public int count; public int prevCount;
    public bool isShowBook; public bool isShowGold; public bool isShowSilver; public bool isShowBronze;
}
[Serializable] public class CatFlowerGrowData {
    public float _happiness; public float _fullness; public float _health;
    public DateTime _happinessTime; public DateTime _fullnessTime; public DateTime _healthTime;
}
[Serializable] public class TimerItem { public int id; public float remainSeconds; }
[Serializable] public class SerializableList<T> : List<T> { }

public enum E { A = 0 }
[Serializable] public class Shapes {
    public short[,] rect; public Array offset; public object[] objects; public string[][] jagged;
    public decimal @decimal; public char @char;
}

[Serializable] public class CommonData {
    public enum E_GoalTime { FOOD = 0 }
    public enum E_Booster { RARE_COIN, SPEED_COIN, LIFE_COIN, RARE_IAP, RARE_PLUS_IAP, WITHER_BLOCK_IAP }
    public enum E_Equipment { SPEAKER, WATER, FENCE }
    [NonSerialized] public List<int> _listCatRow;
    public static DateTime _dateTimeStandard;
    public int catGrowTall;
    public DateTime coinTreeAdTime, growStepAdTime;
    public bool isIapLong, isIapSpeed;
    public DateTime defendHealthTime, defendHappinessTime;
    public float grassSpawnSec;
    public int coinTreeUpgradeCount;
    public DateTime happinessFreeTime, happinessAdTime, fullnessFreeTime, fullnessAdTime, healthFreeTime, healthAdTime;
    public int _nNyangCoin;
    public Dictionary<E_GoalTime, int> _dicGoalTime;
    public List<CatFlowerData> _listCatFlowerData;
    public List<BoosterData> _listBoosterData;
    public List<EquipmentData> _listEquipmentData;
    public Dictionary<string, CatCollectData> _dicCatCollectData;
    public int _nFoodIndex, _nLeaveTime;
    public bool _bInfiniteRarePlus;
    public List<int> _listTutorialWatch;
    public CatFlowerGrowData _catFlowerGrowData;
    public DateTime _growStepTimer;
    public int _growStep;
    public string _catId, _seedId;
    public float _maxTall;
    public Dictionary<string, int> _dicBestTall, _dicHarvestCount;
    public Dictionary<string, bool> _dicCatDetailView;
}

public static class Interop {
    const long BaseTicks = 637134336000000000L;
    const long Hour = 36000000000L;
    static DateTime Local(int h) { return new DateTime(BaseTicks + h * Hour, DateTimeKind.Local); }
    static float Bits(int b) { return BitConverter.ToSingle(BitConverter.GetBytes(b), 0); }

    static CommonData BuildPlayerRecord() {
        var r = new CommonData();
        r.catGrowTall = 123;
        r.coinTreeAdTime = Local(5);
        r.growStepAdTime = DateTime.MinValue;
        r.isIapLong = true; r.isIapSpeed = false;
        r.defendHealthTime = new DateTime(BaseTicks + 7 * Hour, DateTimeKind.Utc);
        r.defendHappinessTime = new DateTime(BaseTicks, DateTimeKind.Unspecified);
        r.grassSpawnSec = 12.5f;
        r.coinTreeUpgradeCount = 3;
        r.happinessFreeTime = Local(10); r.happinessAdTime = Local(11); r.fullnessFreeTime = Local(12);
        r.fullnessAdTime = Local(13); r.healthFreeTime = Local(14); r.healthAdTime = Local(15);
        r._nNyangCoin = 987654;
        r._dicGoalTime = new Dictionary<CommonData.E_GoalTime, int>();
        r._dicGoalTime.Add(CommonData.E_GoalTime.FOOD, 161000000);
        r._listCatFlowerData = new List<CatFlowerData>();
        for (int i = 0; i < 30; i++) {
            bool spawned = i % 3 != 0;
            r._listCatFlowerData.Add(new CatFlowerData {
                goalTime = 160000000 + i * 60, witherRemainTime = 300 + i, spawned = spawned,
                catId = spawned ? string.Format("OWO-{0:00}", i + 1) : "", catIdBeforeWither = "" });
        }
        r._listBoosterData = new List<BoosterData>();
        for (int i = 0; i < 6; i++) r._listBoosterData.Add(new BoosterData { goalTime = i * 1000, eBooster = (CommonData.E_Booster)i });
        r._listEquipmentData = new List<EquipmentData>();
        for (int i = 0; i < 3; i++) r._listEquipmentData.Add(new EquipmentData { eEquipment = (CommonData.E_Equipment)i, level = i + 1, displayLevel = 1 });
        r._dicCatCollectData = new Dictionary<string, CatCollectData>();
        string owo1 = string.Format("OWO-{0:00}", 1), owo5 = string.Format("OWO-{0:00}", 5);
        r._dicCatCollectData.Add(owo1, Collect(owo1, 12));
        r._dicCatCollectData.Add(owo5, Collect(owo5, 31));
        r._nFoodIndex = 3; r._nLeaveTime = 160000500; r._bInfiniteRarePlus = false;
        r._listTutorialWatch = new List<int>(); r._listTutorialWatch.Add(1); r._listTutorialWatch.Add(4);
        r._catFlowerGrowData = new CatFlowerGrowData {
            _happiness = -0.0f, _fullness = float.PositiveInfinity, _health = Bits(0x7FC00001),
            _happinessTime = Local(20), _fullnessTime = Local(21), _healthTime = Local(22) };
        r._growStepTimer = Local(30);
        r._growStep = 2;
        string potCat = string.Format("POT_CAT-{0:00}", 3);
        r._catId = potCat; r._seedId = ""; r._maxTall = 55.5f;
        r._dicBestTall = new Dictionary<string, int>();
        r._dicBestTall.Add(potCat, 48); r._dicBestTall.Add(string.Format("POT_CAT-{0:00}", 1), 30);
        r._dicHarvestCount = new Dictionary<string, int>();
        r._dicCatDetailView = new Dictionary<string, bool>();
        r._dicCatDetailView.Add(potCat, true);
        return r;
    }

    static CatCollectData Collect(string id, int count) {
        return new CatCollectData { id = id, count = count, prevCount = count / 2, isShowBook = true,
            isShowGold = count >= 30, isShowSilver = count >= 20, isShowBronze = count >= 10 };
    }

    static SerializableList<TimerItem> BuildTimerList() {
        var l = new SerializableList<TimerItem>();
        l.Add(new TimerItem { id = 1999999997, remainSeconds = 1799.5f });
        l.Add(new TimerItem { id = 7, remainSeconds = -3.25f });
        return l;
    }

    static Shapes BuildShapes() {
        var s = new Shapes();
        s.rect = new short[2, 2] { { 0, 1 }, { 2, 3 } };
        s.offset = Array.CreateInstance(typeof(int), new int[] { 3 }, new int[] { 1 });
        s.offset.SetValue(7, 2);
        s.objects = new object[300];
        s.objects[0] = 2.5; s.objects[1] = s; s.objects[299] = (E)4;
        s.jagged = new string[3][];
        s.jagged[0] = new string[] { "b" };
        s.@decimal = -12.50m; s.@char = '\uD55C';
        return s;
    }

    static readonly DateTime SaveTime = new DateTime(637900000000000000L, DateTimeKind.Utc);

    static int checkedValues;
    static void Expect(string what, object got, object want) {
        checkedValues++;
        if (!Equals(got, want)) Console.WriteLine("DIFF " + what + ": got " + got + ", want " + want);
    }
    static void ExpectBits(string what, float got, float want) {
        checkedValues++;
        int g = BitConverter.ToInt32(BitConverter.GetBytes(got), 0), w = BitConverter.ToInt32(BitConverter.GetBytes(want), 0);
        if (g != w) Console.WriteLine("DIFF " + what + ": got bits " + g.ToString("X8") + ", want " + w.ToString("X8"));
    }
    static void ExpectDate(string what, DateTime got, DateTime want) {
        checkedValues++;
        if (got.Ticks != want.Ticks || got.Kind != want.Kind) Console.WriteLine("DIFF " + what + ": got " + got.Ticks + "/" + got.Kind + ", want " + want.Ticks + "/" + want.Kind);
    }

    static void Check(CommonData g, CommonData w) {
        foreach (var f in typeof(CommonData).GetFields()) {
            if (f.IsStatic || f.IsNotSerialized) continue;
            object gv = f.GetValue(g), wv = f.GetValue(w);
            if (f.FieldType == typeof(DateTime)) ExpectDate(f.Name, (DateTime)gv, (DateTime)wv);
            else if (f.FieldType == typeof(float)) ExpectBits(f.Name, (float)gv, (float)wv);
            else if (f.FieldType.IsPrimitive || f.FieldType == typeof(string)) Expect(f.Name, gv, wv);
        }
        Expect("fruit count", g._listCatFlowerData.Count, 30);
        Expect("fruit capacity", g._listCatFlowerData.Capacity, 32);
        for (int i = 0; i < 30; i++) {
            var a = g._listCatFlowerData[i]; var b = w._listCatFlowerData[i];
            Expect("fruit goalTime " + i, a.goalTime, b.goalTime);
            Expect("fruit wither " + i, a.witherRemainTime, b.witherRemainTime);
            Expect("fruit spawned " + i, a.spawned, b.spawned);
            Expect("fruit catId " + i, a.catId, b.catId);
            Expect("fruit catIdBeforeWither " + i, a.catIdBeforeWither, b.catIdBeforeWither);
        }
        Expect("empty ids shared", object.ReferenceEquals(g._listCatFlowerData[0].catId, g._listCatFlowerData[3].catIdBeforeWither), true);
        for (int i = 0; i < 6; i++) {
            Expect("booster goal " + i, g._listBoosterData[i].goalTime, w._listBoosterData[i].goalTime);
            Expect("booster kind " + i, g._listBoosterData[i].eBooster, w._listBoosterData[i].eBooster);
        }
        for (int i = 0; i < 3; i++) {
            Expect("equipment kind " + i, g._listEquipmentData[i].eEquipment, w._listEquipmentData[i].eEquipment);
            Expect("equipment level " + i, g._listEquipmentData[i].level, w._listEquipmentData[i].level);
        }
        Expect("goal FOOD", g._dicGoalTime[CommonData.E_GoalTime.FOOD], 161000000);
        Expect("collect count", g._dicCatCollectData.Count, 2);
        Expect("collect OWO-05", g._dicCatCollectData["OWO-05"].count, 31);
        Expect("collect OWO-05 gold", g._dicCatCollectData["OWO-05"].isShowGold, true);
        Expect("collect id shared", object.ReferenceEquals(g._dicCatCollectData["OWO-01"].id, new List<string>(g._dicCatCollectData.Keys)[0]), true);
        Expect("tutorials", string.Join(",", g._listTutorialWatch), "1,4");
        ExpectBits("happiness", g._catFlowerGrowData._happiness, w._catFlowerGrowData._happiness);
        ExpectBits("fullness", g._catFlowerGrowData._fullness, w._catFlowerGrowData._fullness);
        ExpectBits("health", g._catFlowerGrowData._health, w._catFlowerGrowData._health);
        ExpectDate("healthTime", g._catFlowerGrowData._healthTime, w._catFlowerGrowData._healthTime);
        Expect("best POT_CAT-03", g._dicBestTall["POT_CAT-03"], 48);
        Expect("best POT_CAT-01", g._dicBestTall["POT_CAT-01"], 30);
        Expect("harvest empty", g._dicHarvestCount.Count, 0);
        Expect("viewed", g._dicCatDetailView["POT_CAT-03"], true);
        Expect("comparer shared", object.ReferenceEquals(g._dicBestTall.Comparer, g._dicCatCollectData.Comparer), true);
    }

    // Reads each player record with BinaryFormatter into the classes above (a member the
    // class does not have, or one of the wrong type, is refused) and prints its coins.
    static int ReadRecords(BinaryFormatter bf, string dir) {
        int bad = 0;
        string[] files = Directory.GetFiles(dir);
        Array.Sort(files, StringComparer.Ordinal);
        foreach (string file in files) {
            try {
                CommonData r;
                using (var f = File.OpenRead(file)) r = (CommonData)bf.Deserialize(f);
                Console.WriteLine(file + " " + r._nNyangCoin);
            } catch (Exception e) {
                Console.WriteLine(file + " REFUSED " + e.GetType().Name + ": " + e.Message);
                ++bad;
            }
        }
        return bad == 0 ? 0 : 1;
    }

    public static int Main(string[] args) {
        var bf = new BinaryFormatter();
        string dir = args[1];
        if (args[0] == "read") return ReadRecords(bf, dir);
        if (args[0] == "write") {
            using (var f = File.Create(Path.Combine(dir, "CommonData.dat"))) bf.Serialize(f, BuildPlayerRecord());
            using (var f = File.Create(Path.Combine(dir, "SerializableList`1.dat"))) bf.Serialize(f, BuildTimerList());
            using (var f = File.Create(Path.Combine(dir, "DateTime.dat"))) bf.Serialize(f, SaveTime);
            using (var f = File.Create(Path.Combine(dir, "Shapes.dat"))) bf.Serialize(f, BuildShapes());
            return 0;
        }
        CommonData r;
        using (var f = File.OpenRead(Path.Combine(dir, "CommonData.dat"))) r = (CommonData)bf.Deserialize(f);
        Check(r, BuildPlayerRecord());
        SerializableList<TimerItem> timers;
        using (var f = File.OpenRead(Path.Combine(dir, "SerializableList`1.dat"))) timers = (SerializableList<TimerItem>)bf.Deserialize(f);
        Expect("timer count", timers.Count, 2);
        Expect("timer id", timers[0].id, 1999999997);
        ExpectBits("timer seconds", timers[1].remainSeconds, -3.25f);
        DateTime saved;
        using (var f = File.OpenRead(Path.Combine(dir, "DateTime.dat"))) saved = (DateTime)bf.Deserialize(f);
        ExpectDate("save time", saved, SaveTime);
        Shapes sh;
        using (var f = File.OpenRead(Path.Combine(dir, "Shapes.dat"))) sh = (Shapes)bf.Deserialize(f);
        Expect("rect[1,0]", sh.rect[1, 0], (short)2);
        Expect("offset lower bound", sh.offset.GetLowerBound(0), 1);
        Expect("offset[2]", sh.offset.GetValue(2), 7);
        Expect("objects[0]", sh.objects[0], 2.5);
        Expect("objects[1] is the root", object.ReferenceEquals(sh.objects[1], sh), true);
        Expect("objects[299]", sh.objects[299], (E)4);
        Expect("objects[298]", sh.objects[298], null);
        Expect("jagged[0][0]", sh.jagged[0][0], "b");
        Expect("jagged[2]", sh.jagged[2], null);
        Expect("decimal", sh.@decimal, -12.50m);
        Expect("char", sh.@char, '\uD55C');
        Console.WriteLine("checked " + checkedValues + " values");
        return 0;
    }
}
}
